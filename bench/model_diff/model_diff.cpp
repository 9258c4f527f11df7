// bench_model_diff DIR_A DIR_B [CYCLES]: drives the memory, FIFO and counter
// model libraries of two builds with the same random calls (the node's order:
// send the inputs that changed, evaluate, read every output; pulse the clocks,
// read every output) and compares every output after every evaluation. Values
// include undefined bits. Widths 40 and 64 take the libraries' paths for values
// of more than one word (builds before wide words were mended differ there).
// Exit status 1 on any difference, which is printed.
#include "common/model_harness.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct PortSpec {
  std::string name;
  int width;
  bool defined = false; // never sent undefined bits
};

struct Config {
  std::string label;
  const char* library;
  std::vector<std::pair<std::string, std::string>> texts;
  std::vector<std::pair<std::string, int>> integers;
  std::vector<std::string> clocks;
  std::vector<PortSpec> inputs;
  std::vector<PortSpec> outputs;
  // The cycle whose clock pulse follows the outputs' declaration (one bit
  // wider than the cell made them, so that the declaration resets them); -1:
  // before the init.
  int lateOutputs = -1;
};

std::vector<Config> Configs() {
  std::vector<Config> configs;
  for (const int width : {1, 8, 31, 32, 40, 64}) {
    const std::string w = std::to_string(width);
    const int bytes = width >= 16 ? (width + 7) / 8 : 1;
    for (const char* mode : {"SINGLE_PORT", "DUAL_PORT", "BIDIR_DUAL_PORT"}) {
      for (const char* rdw : {"OLD_DATA", "NEW_DATA_NO_NBE_READ", "NEW_DATA_WITH_NBE_READ", "DONT_CARE"}) {
        // The RAM with every input, and without clears and byte enables as a
        // design mostly wires it (the library's word path).
        const auto ram = [&](const std::string& label, const char* outdata,
                             std::vector<std::pair<std::string, std::string>> more, std::vector<PortSpec> inputs) {
          std::vector<std::pair<std::string, std::string>> texts = {{"operation_mode", mode},
                                                                    {"read_during_write_mode_port_a", rdw},
                                                                    {"read_during_write_mode_port_b", rdw},
                                                                    {"read_during_write_mode_mixed_ports", rdw},
                                                                    {"outdata_reg_b", outdata}};
          texts.insert(texts.end(), more.begin(), more.end());
          inputs.insert(inputs.begin(), {{"data_a", width},
                                         {"data_b", width},
                                         {"address_a", 3},
                                         {"address_b", 3},
                                         {"wren_a", 1},
                                         {"wren_b", 1},
                                         {"rden_b", 1}});
          configs.push_back(Config{"hemsyncram " + label + w,
                                   "zmod_hemsyncram",
                                   texts,
                                   {{"width_a", width},
                                    {"width_b", width},
                                    {"widthad_a", 3},
                                    {"widthad_b", 3},
                                    {"numwords_a", 6},
                                    {"width_byteena_a", bytes},
                                    {"width_byteena_b", bytes}},
                                   {"clock0", "clock1"},
                                   inputs,
                                   {{"q_a", width}, {"q_b", width}, {"eccstatus", 2}}});
        };
        const std::string modes = std::string(mode) + " " + rdw + " ";
        ram(modes, "CLOCK1", {{"outdata_aclr_a", "CLEAR0"}, {"address_aclr_b", "CLEAR1"}},
            {{"byteena_a", bytes},
             {"byteena_b", bytes},
             {"clocken0", 1},
             {"aclr0", 1},
             {"aclr1", 1},
             {"addressstall_a", 1}});
        for (const char* outdata : {"CLOCK1", "UNREGISTERED"})
          ram("unwired " + modes + outdata + " ", outdata, {}, {{"clocken1", 1}, {"addressstall_b", 1}});
        // Port B's address, data and controls left floating (their idle values).
        configs.push_back(Config{"hemsyncram floating b " + modes + w,
                                 "zmod_hemsyncram",
                                 {{"operation_mode", mode},
                                  {"read_during_write_mode_port_a", rdw},
                                  {"read_during_write_mode_mixed_ports", rdw}},
                                 {{"width_a", width}, {"width_b", width}, {"widthad_a", 3}, {"numwords_a", 6}},
                                 {"clock0", "clock1"},
                                 {{"data_a", width}, {"address_a", 3}, {"wren_a", 1}},
                                 {{"q_a", width}, {"q_b", width}, {"eccstatus", 2}}});
      }
    }
    for (const char* output : {"REGISTERED", "UNREGISTERED"}) {
      for (const char* address : {"REGISTERED", "UNREGISTERED"}) {
        configs.push_back(Config{"lpm_ram_dp " + std::string(output) + " " + address + " " + w,
                                 "zmod_lpm_ram_dp",
                                 {{"lpm_outdata", output}, {"lpm_rdaddress_control", address}},
                                 {{"lpm_width", width}, {"lpm_widthad", 3}, {"lpm_numwords", 6}},
                                 {"rdclock", "wrclock"},
                                 {{"data", width},
                                  {"rdaddress", 3},
                                  {"wraddress", 3},
                                  {"wren", 1},
                                  {"rden", 1},
                                  {"rdclken", 1},
                                  {"wrclken", 1}},
                                 {{"q", width}}});
      }
    }
    // FIFOs without their clears, as a design mostly wires them (evaluations
    // between edges then change nothing); their requests stay defined, since
    // nothing would empty a FIFO left unknown.
    configs.push_back(Config{"scfifo unwired " + w,
                             "zmod_scfifo",
                             {},
                             {{"lpm_width", width}, {"lpm_widthu", 3}, {"lpm_numwords", 5}},
                             {"clock"},
                             {{"data", width}, {"wrreq", 1, true}, {"rdreq", 1, true}},
                             {{"q", width}, {"usedw", 3}, {"full", 1}, {"empty", 1}}});
    configs.push_back(Config{"dcfifo unwired " + w,
                             "zmod_dcfifo",
                             {{"lpm_showahead", "ON"}},
                             {{"lpm_width", width}, {"lpm_widthu", 3}, {"lpm_numwords", 5}},
                             {"rdclk", "wrclk"},
                             {{"data", width}, {"wrreq", 1, true}, {"rdreq", 1, true}},
                             {{"q", width}, {"rdusedw", 3}, {"wrusedw", 3}, {"wrfull", 1}, {"rdempty", 1}}});
    for (const char* ahead : {"ON", "OFF"}) {
      configs.push_back(
          Config{"scfifo " + std::string(ahead) + " " + w,
                 "zmod_scfifo",
                 {{"lpm_showahead", ahead}, {"allow_rwcycle_when_full", "ON"}},
                 {{"lpm_width", width},
                  {"lpm_widthu", 3},
                  {"lpm_numwords", 5},
                  {"almost_full_value", 3},
                  {"almost_empty_value", 2}},
                 {"clock"},
                 {{"data", width}, {"wrreq", 1}, {"rdreq", 1}, {"sclr", 1}, {"aclr", 1}},
                 {{"q", width}, {"usedw", 3}, {"full", 1}, {"empty", 1}, {"almost_full", 1}, {"almost_empty", 1}}});
      configs.push_back(Config{"dcfifo " + std::string(ahead) + " " + w,
                               "zmod_dcfifo",
                               {{"lpm_showahead", ahead}},
                               {{"lpm_width", width}, {"lpm_widthu", 3}, {"lpm_numwords", 5}},
                               {"rdclk", "wrclk"},
                               {{"data", width}, {"wrreq", 1}, {"rdreq", 1}, {"aclr", 1}},
                               {{"q", width},
                                {"rdusedw", 3},
                                {"wrusedw", 3},
                                {"rdfull", 1},
                                {"wrfull", 1},
                                {"rdempty", 1},
                                {"wrempty", 1}}});
    }
    // All inputs connected (the direction from updown), or without updown and
    // cin (the direction from its parameter); a modulus, or 2^width.
    for (const bool ports : {true, false}) {
      for (const int modulus : {0, 5}) {
        std::vector<PortSpec> inputs = {{"data", width}, {"clk_en", 1}, {"cnt_en", 1}, {"aclr", 1}, {"aset", 1},
                                        {"aload", 1},    {"sclr", 1},   {"sset", 1},   {"sload", 1}};
        if (ports)
          inputs.insert(inputs.end(), {{"updown", 1}, {"cin", 1}});
        configs.push_back(Config{"lpm_counter " + std::string(ports ? "ports" : "down") + " modulus " +
                                     std::to_string(modulus) + " " + w,
                                 "zmod_lpm_counter",
                                 {{"lpm_direction", ports ? "UNUSED" : "DOWN"},
                                  {"lpm_pvalue", "5"},
                                  {"lpm_avalue", "3"},
                                  {"lpm_svalue", ports ? "UNUSED" : "2"}},
                                 {{"lpm_width", width}, {"lpm_modulus", modulus}},
                                 {"clock"},
                                 inputs,
                                 {{"q", width}, {"cout", 1}, {"eq", 16}}});
      }
    }
    // Only the clock wired, as a design mostly uses the counter (the library's
    // word path), counting either way from a power-up value beyond the modulus.
    for (const char* direction : {"UP", "DOWN"}) {
      for (const int modulus : {0, 5}) {
        configs.push_back(
            Config{"lpm_counter clock only " + std::string(direction) + " modulus " + std::to_string(modulus) + " " + w,
                   "zmod_lpm_counter",
                   {{"lpm_direction", direction}, {"lpm_pvalue", "6"}},
                   {{"lpm_width", width}, {"lpm_modulus", modulus}},
                   {"clock"},
                   {},
                   {{"q", width}, {"cout", 1}, {"eq", 16}}});
      }
    }
  }
  // Outputs declared while the cells run, on the cells whose evaluations
  // between edges change nothing: a declaration that resets an output must
  // show again what the cell holds.
  std::vector<Config> late;
  for (const Config& config : configs) {
    for (const char* quiet : {"hemsyncram floating b DUAL_PORT OLD_DATA",
                              "hemsyncram unwired DUAL_PORT OLD_DATA UNREGISTERED", "scfifo unwired", "dcfifo unwired",
                              "lpm_ram_dp REGISTERED REGISTERED", "lpm_counter clock only UP modulus 5"}) {
      if (config.label.rfind(quiet, 0) != 0)
        continue;
      Config changed = config;
      changed.label = "late outputs " + config.label;
      changed.lateOutputs = 50;
      for (PortSpec& output : changed.outputs)
        ++output.width;
      late.push_back(changed);
    }
  }
  configs.insert(configs.end(), late.begin(), late.end());
  return configs;
}

// A random value: mostly defined, sometimes with undefined bits; control bits
// mostly 0 so that clears and stalls stay rare.
NUVO_UINTEGER RandomValue(std::mt19937& random, int width, bool control, bool defined) {
  NUVO_UINTEGER value(0u, width);
  const uint32_t roll = random() % 100;
  if (control)
    value.set_word(0, roll < 12 ? 1u : 0u);
  else
    value.set_word(0, random());
  if (roll >= 95 && !defined) {
    if (random() % 2 == 0)
      value.set_all_x();
    else
      value.set_x_bit(static_cast<int>(random() % static_cast<uint32_t>(width)));
  }
  return value;
}

bool IsControl(const std::string& name) {
  for (const char* control : {"aclr", "sclr", "addressstall", "aset", "aload", "sset", "sload"})
    if (name.rfind(control, 0) == 0)
      return true;
  return false;
}

struct Instance {
  Instance(const Config& config, const std::string& directory) : h(config.library, directory) {
    for (const auto& [name, text] : config.texts)
      h.Param(name, text.c_str());
    for (const auto& [name, value] : config.integers)
      h.Param(name, value);
    for (const std::string& clock : config.clocks)
      h.Clock(clock);
    for (const PortSpec& input : config.inputs)
      h.Input(input.name, input.width);
    if (config.lateOutputs < 0)
      DeclareOutputs(config);
    h.Init();
  }
  void DeclareOutputs(const Config& config) {
    for (const PortSpec& output : config.outputs)
      h.Output(output.name, output.width);
  }
  std::string Outputs(const Config& config) {
    std::string text;
    for (const PortSpec& output : config.outputs) {
      NUVO_UINTEGER value = h.Get(output.name);
      // The flags too: a value whose X flag differs compares unequal in the simulator.
      text += " " + output.name + "=" + value.to_hex() + (value.has_x() ? "/x" : "") + (value.is_z() ? "/z" : "");
    }
    return text;
  }
  ModelHarness h;
};

} // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_model_diff DIR_A DIR_B [CYCLES]\n");
    return 2;
  }
  const int cycles = argc > 3 ? std::atoi(argv[3]) : 2000;
  int differences = 0;
  long long compared = 0;
  for (const Config& config : Configs()) {
    Instance a(config, argv[1]);
    Instance b(config, argv[2]);
    if (!a.h.Ready() || !b.h.Ready()) {
      std::fprintf(stderr, "%s: library not loaded\n", config.library);
      return 2;
    }
    std::mt19937 random(12345);
    for (int cycle = 0; cycle < cycles && differences < 20; ++cycle) {
      for (const PortSpec& input : config.inputs) {
        if (random() % 3 != 0)
          continue;
        const NUVO_UINTEGER value = RandomValue(random, input.width, IsControl(input.name), input.defined);
        a.h.Set(input.name, value);
        b.h.Set(input.name, value);
      }
      for (int step = 0; step < 2; ++step) {
        if (step == 0) {
          a.h.Evaluate();
          b.h.Evaluate();
        } else {
          if (cycle == config.lateOutputs) { // just before an edge
            a.DeclareOutputs(config);
            b.DeclareOutputs(config);
          }
          a.h.Cycle();
          b.h.Cycle();
        }
        const std::string seenA = a.Outputs(config), seenB = b.Outputs(config);
        ++compared;
        if (seenA != seenB) {
          ++differences;
          std::printf("%s, cycle %d step %d:\n  A%s\n  B%s\n", config.label.c_str(), cycle, step, seenA.c_str(),
                      seenB.c_str());
        }
      }
    }
  }
  std::printf("%lld comparisons, %d differences\n", compared, differences);
  return differences == 0 ? 0 : 1;
}
