// The multiply-add model through its entry points: two 8-bit multipliers into
// a 17-bit result, with registers, signs, directions, accumulation, chain-in
// and undefined operands.
#include "common/model_harness.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::pair<const char*, const char*>>;

// The register parameters that Combinational sets to UNREGISTERED, so that a single Evaluate gives
// the result.
const char* const kUnregistered[] = {"input_register_a0", "input_register_a1",    "input_register_b0",
                                     "input_register_b1", "multiplier_register0", "multiplier_register1",
                                     "output_register"};

struct MultAdd {
  // chainin is 17 bits wide to match width_chainin; every other optional input is 1 bit. dataa and
  // datab each carry two 8-bit operands.
  explicit MultAdd(const Texts& texts, const std::vector<const char*>& inputs = {}) : h("zmod_hemmult_add") {
    h.Param("number_of_multipliers", 2);
    h.Param("width_a", 8);
    h.Param("width_b", 8);
    h.Param("width_result", 17);
    h.Param("width_chainin", 17);
    for (const auto& [name, text] : texts)
      h.Param(name, text);
    for (const char* clock : {"clock0", "clock1", "clock2", "clock3"})
      h.Clock(clock);
    h.Input("dataa", 16);
    h.Input("datab", 16);
    for (const char* input : inputs)
      h.Input(input, std::string(input) == "chainin" ? 17 : 1);
    h.Output("result", 17);
    h.Output("scanouta", 8);
    h.Output("scanoutb", 8);
    h.Output("mult0_is_saturated", 1);
    h.Output("overflow", 1);
    h.Init();
  }
  // Operands a0, a1 and b0, b1 as bytes.
  void Operands(uint32_t a0, uint32_t a1, uint32_t b0, uint32_t b1) {
    // a1 and b1 sit in the high byte, and a0 and b0 in the low byte.
    h.Set("dataa", (a1 << 8) | a0);
    h.Set("datab", (b1 << 8) | b0);
  }
  ModelHarness h;
};

// Every register unregistered, then the given settings (the later one wins).
Texts Combinational(const Texts& more = {}) {
  // The given settings come after the defaults, so a later entry for the same name can set a
  // register back to a clock.
  Texts texts;
  for (const char* name : kUnregistered)
    texts.emplace_back(name, "UNREGISTERED");
  texts.insert(texts.end(), more.begin(), more.end());
  return texts;
}

TEST(HemMultAddModel, DefaultRegistersGiveThreeCyclesAndClearsAndEnablesApply) {
  MultAdd m({}, {"ena0", "aclr0", "aclr3"});
  ASSERT_TRUE(m.h.Ready());
  m.h.Set("ena0", 1u);
  m.Operands(3, 4, 5, 6);
  std::vector<uint32_t> seen;
  for (int i = 0; i < 3; ++i) {
    m.h.Cycle();
    seen.push_back(m.h.Word("result"));
  }
  // The default registers make the sum appear on the third edge: 3 * 5 + 4 * 6 = 39.
  EXPECT_EQ(seen, (std::vector<uint32_t>{0, 0, 39})); // 3*5 + 4*6
  EXPECT_EQ(m.h.Word("scanouta"), 4u);
  EXPECT_EQ(m.h.Word("scanoutb"), 6u);
  EXPECT_EQ(m.h.Word("mult0_is_saturated"), 0u);
  EXPECT_EQ(m.h.Word("overflow"), 0u);

  m.h.Set("ena0", 0u);
  m.Operands(1, 1, 1, 1);
  m.h.Cycle(3);
  EXPECT_EQ(m.h.Word("result"), 39u);
  // Clearing the input and multiplier registers empties the scan outputs but leaves the held
  // output at 39.
  m.h.Set("aclr3", 1u); // the input and multiplier registers' clear
  m.h.Evaluate();
  EXPECT_EQ(m.h.Word("result"), 39u);
  EXPECT_EQ(m.h.Word("scanouta"), 0u);
  m.h.Set("aclr0", 1u); // the output register's
  m.h.Evaluate();
  EXPECT_EQ(m.h.Word("result"), 0u);
}

TEST(HemMultAddModel, SignsAndDirectionsFromParametersOrPorts) {
  struct Case {
    const char* what;
    Texts texts;
    std::vector<std::pair<const char*, uint32_t>> ports;
    uint32_t result;
  } cases[] = {
      {"unsigned add", {}, {}, 0xFE * 3 + 1},
      {"signed subtract", {{"representation_a", "SIGNED"}, {"multiplier1_direction", "SUB"}}, {}, 0x1FFF9},
      {"sign port used", {{"port_signa", "PORT_USED"}}, {{"signa", 1}}, 0x1FFFB},
      {"sign port connected", {{"representation_a", "SIGNED"}}, {{"signa", 0}}, 0xFE * 3 + 1},
      {"addnsub port", {{"multiplier1_direction", "ADD"}}, {{"addnsub1", 0}}, 0xFE * 3 - 1},
      {"addnsub unused",
       {{"port_addnsub1", "UNUSED"}, {"multiplier1_direction", "SUB"}},
       {{"addnsub1", 1}},
       0xFE * 3 - 1},
  };
  for (const Case& c : cases) {
    std::vector<const char*> inputs;
    for (const auto& [port, value] : c.ports)
      inputs.push_back(port);
    MultAdd m(Combinational(c.texts), inputs);
    for (const auto& [port, value] : c.ports)
      m.h.Set(port, value);
    // Unsigned: 254 * 3 + 1 * 1 = 763. Signed a with subtract: -2 * 3 - 1 = -7, which is 0x1FFF9
    // in 17 bits. signa 1 gives -6 + 1 = -5, which is 0x1FFFB.
    m.Operands(0xFE, 1, 3, 1); // a0 = 254 or -2
    m.h.Evaluate();
    EXPECT_EQ(m.h.Word("result"), c.result) << c.what;
  }
}

TEST(HemMultAddModel, AccumulatorChainInAndUndefinedOperands) {
  MultAdd acc(Combinational({{"output_register", "CLOCK0"}, {"accumulator", "YES"}}), {"accum_sload"});
  acc.Operands(2, 0, 5, 0);
  acc.h.Cycle(3);
  // With accumulation, each edge adds 2 * 5 = 10, giving 30 after three edges. accum_sload then
  // restarts the sum from the new product, 7.
  EXPECT_EQ(acc.h.Word("result"), 30u);
  acc.h.Set("accum_sload", 1u);
  acc.Operands(1, 0, 7, 0);
  acc.h.Cycle();
  EXPECT_EQ(acc.h.Word("result"), 7u);

  MultAdd chain(Combinational({{"chainout_adder", "YES"}}), {"chainin"});
  chain.h.Set("chainin", 0x1FFFFu); // -1
  chain.Operands(2, 3, 4, 5);
  chain.h.Evaluate();
  // -1 + 2 * 4 + 3 * 5 = 22.
  EXPECT_EQ(chain.h.Word("result"), 22u);

  MultAdd undefined({});
  undefined.h.SetUndefined("datab");
  // With the default registers, the undefined operand reaches the result after three edges.
  undefined.h.Cycle(3);
  EXPECT_EQ(undefined.h.Hex("result"), "XXXXX");
}

} // namespace
