/*
 * Builds the multiply-add cell step by step rather than through BuildFromTables, because the
 * intended_device_family parameter shapes the rest. It decides some defaults, which parameters are
 * passed and which ports exist. CreatePorts loads the model, presets every holder, reads the
 * family first and classifies it. It then replaces the extended defaults, reads the remaining
 * parameters, passes them in the order PassOrder builds and declares the ports Ports selects. A
 * family counts as V or as extended by a case-insensitive match against two name lists, and a V
 * family is always extended too.
 */
#include "sim/models/node_hem_mult_add.h"

#include "sim/port_in.h"
#include "sim/type_labels.h"

#include <cstring>
#include <iterator>
#include <strings.h>
#include <vector>

namespace Sim {

namespace {

using namespace ModelCell;

// kParameters must hold a row with exactly this netlistName, because CreatePorts searches for it
// with no end check. PassOrder drops it from its table place and puts it back just before
// lpm_type.
constexpr char kFamilyParameter[] = "intended_device_family";

// Every parameter, in ascending byte order of its name, which is the order in
// which the netlist is asked for them (the family is asked for first).
const ParamRow kParameters[] = {
    Text("accum_direction", "UNUSED"),
    Text("accum_sload_aclr", "NONE"),
    Text("accum_sload_pipeline_aclr", "NONE"),
    Text("accum_sload_pipeline_register", "UNREGISTERED"),
    Text("accum_sload_register", "UNREGISTERED"),
    Text("accumulator", "NO"),
    Text("adder1_rounding", "NO"),
    Text("adder3_rounding", "NO"),
    Text("addnsub1_round_aclr", "ACLR3"),
    Text("addnsub1_round_pipeline_aclr", "ACLR3"),
    Text("addnsub1_round_pipeline_register", "CLOCK0"),
    Text("addnsub1_round_register", "CLOCK0"),
    Text("addnsub3_round_aclr", "ACLR3"),
    Text("addnsub3_round_pipeline_aclr", "ACLR3"),
    Text("addnsub3_round_pipeline_register", "CLOCK0"),
    Text("addnsub3_round_register", "CLOCK0"),
    Text("addnsub_multiplier_aclr1", "ACLR3"),
    Text("addnsub_multiplier_aclr3", "ACLR3"),
    Text("addnsub_multiplier_pipeline_aclr1", "ACLR3"),
    Text("addnsub_multiplier_pipeline_aclr3", "ACLR3"),
    Text("addnsub_multiplier_pipeline_register1", "CLOCK0"),
    Text("addnsub_multiplier_pipeline_register3", "CLOCK0"),
    Text("addnsub_multiplier_register1", "CLOCK0"),
    Text("addnsub_multiplier_register3", "CLOCK0"),
    Text("chainout_aclr", "NONE"),
    Text("chainout_adder", "NO"),
    Text("chainout_register", "UNREGISTERED"),
    Text("chainout_round_aclr", "NONE"),
    Text("chainout_round_output_aclr", "NONE"),
    Text("chainout_round_output_register", "UNREGISTERED"),
    Text("chainout_round_pipeline_aclr", "NONE"),
    Text("chainout_round_pipeline_register", "UNREGISTERED"),
    Text("chainout_round_register", "UNREGISTERED"),
    Text("chainout_rounding", "NO"),
    Text("chainout_saturate_aclr", "NONE"),
    Text("chainout_saturate_output_aclr", "NONE"),
    Text("chainout_saturate_output_register", "UNREGISTERED"),
    Text("chainout_saturate_pipeline_aclr", "NONE"),
    Text("chainout_saturate_pipeline_register", "UNREGISTERED"),
    Text("chainout_saturate_register", "UNREGISTERED"),
    Text("chainout_saturation", "NO"),
    Integer("coef0_0", 0),
    Integer("coef0_1", 0),
    Integer("coef0_2", 0),
    Integer("coef0_3", 0),
    Integer("coef0_4", 0),
    Integer("coef0_5", 0),
    Integer("coef0_6", 0),
    Integer("coef0_7", 0),
    Integer("coef1_0", 0),
    Integer("coef1_1", 0),
    Integer("coef1_2", 0),
    Integer("coef1_3", 0),
    Integer("coef1_4", 0),
    Integer("coef1_5", 0),
    Integer("coef1_6", 0),
    Integer("coef1_7", 0),
    Integer("coef2_0", 0),
    Integer("coef2_1", 0),
    Integer("coef2_2", 0),
    Integer("coef2_3", 0),
    Integer("coef2_4", 0),
    Integer("coef2_5", 0),
    Integer("coef2_6", 0),
    Integer("coef2_7", 0),
    Integer("coef3_0", 0),
    Integer("coef3_1", 0),
    Integer("coef3_2", 0),
    Integer("coef3_3", 0),
    Integer("coef3_4", 0),
    Integer("coef3_5", 0),
    Integer("coef3_6", 0),
    Integer("coef3_7", 0),
    Text("coefsel0_aclr", "ACLR0"),
    Text("coefsel0_register", "CLOCK0"),
    Text("coefsel1_aclr", "ACLR0"),
    Text("coefsel1_register", "CLOCK0"),
    Text("coefsel2_aclr", "ACLR0"),
    Text("coefsel2_register", "CLOCK0"),
    Text("coefsel3_aclr", "ACLR0"),
    Text("coefsel3_register", "CLOCK0"),
    Text("dedicated_multiplier_circuitry", "AUTO"),
    Text("dsp_block_balancing", "AUTO"),
    Integer("extra_latency", 0),
    Text("input_aclr_a0", "ACLR3"),
    Text("input_aclr_a1", "ACLR3"),
    Text("input_aclr_a2", "ACLR3"),
    Text("input_aclr_a3", "ACLR3"),
    Text("input_aclr_b0", "ACLR3"),
    Text("input_aclr_b1", "ACLR3"),
    Text("input_aclr_b2", "ACLR3"),
    Text("input_aclr_b3", "ACLR3"),
    Text("input_aclr_c0", "ACLR0"),
    Text("input_aclr_c1", "ACLR0"),
    Text("input_aclr_c2", "ACLR0"),
    Text("input_aclr_c3", "ACLR0"),
    Text("input_register_a0", "CLOCK0"),
    Text("input_register_a1", "CLOCK0"),
    Text("input_register_a2", "CLOCK0"),
    Text("input_register_a3", "CLOCK0"),
    Text("input_register_b0", "CLOCK0"),
    Text("input_register_b1", "CLOCK0"),
    Text("input_register_b2", "CLOCK0"),
    Text("input_register_b3", "CLOCK0"),
    Text("input_register_c0", "CLOCK0"),
    Text("input_register_c1", "CLOCK0"),
    Text("input_register_c2", "CLOCK0"),
    Text("input_register_c3", "CLOCK0"),
    Text("input_source_a0", "DATAA"),
    Text("input_source_a1", "DATAA"),
    Text("input_source_a2", "DATAA"),
    Text("input_source_a3", "DATAA"),
    Text("input_source_b0", "DATAB"),
    Text("input_source_b1", "DATAB"),
    Text("input_source_b2", "DATAB"),
    Text("input_source_b3", "DATAB"),
    Text("intended_device_family", "Pelmora"),
    Text("loadconst_control_aclr", "UNUSED"),
    Text("loadconst_control_register", "UNUSED"),
    {"loadconst_value", "loadconst_value", Pass::Text, 64, nullptr}, // read as a number, passed as text
    Text("lpm_type", "hemmult_add"),
    Text("mult01_round_aclr", "ACLR3"),
    Text("mult01_round_register", "CLOCK0"),
    Text("mult01_saturation_aclr", "ACLR3"),
    Text("mult01_saturation_register", "CLOCK0"),
    Text("mult23_round_aclr", "ACLR3"),
    Text("mult23_round_register", "CLOCK0"),
    Text("mult23_saturation_aclr", "ACLR3"),
    Text("mult23_saturation_register", "CLOCK0"),
    Text("multiplier01_rounding", "NO"),
    Text("multiplier01_saturation", "NO"),
    Text("multiplier1_direction", "UNUSED"),
    Text("multiplier23_rounding", "NO"),
    Text("multiplier23_saturation", "NO"),
    Text("multiplier3_direction", "UNUSED"),
    Text("multiplier_aclr0", "ACLR3"),
    Text("multiplier_aclr1", "ACLR3"),
    Text("multiplier_aclr2", "ACLR3"),
    Text("multiplier_aclr3", "ACLR3"),
    Text("multiplier_register0", "CLOCK0"),
    Text("multiplier_register1", "CLOCK0"),
    Text("multiplier_register2", "CLOCK0"),
    Text("multiplier_register3", "CLOCK0"),
    Integer("number_of_multipliers", 1),
    Text("output_aclr", "ACLR0"),
    Text("output_register", "CLOCK0"),
    Text("output_round_aclr", "NONE"),
    Text("output_round_pipeline_aclr", "NONE"),
    Text("output_round_pipeline_register", "UNREGISTERED"),
    Text("output_round_register", "UNREGISTERED"),
    Text("output_round_type", "BIASED"),
    Text("output_rounding", "NO"),
    Text("output_saturate_aclr", "NONE"),
    Text("output_saturate_pipeline_aclr", "NONE"),
    Text("output_saturate_pipeline_register", "UNREGISTERED"),
    Text("output_saturate_register", "UNREGISTERED"),
    Text("output_saturate_type", "ASYMMETRIC"),
    Text("output_saturation", "NO"),
    Text("port_addnsub1", "PORT_CONNECTIVITY"),
    Text("port_addnsub3", "PORT_CONNECTIVITY"),
    Text("port_chainout_sat_is_overflow", "UNUSED"),
    Text("port_mult0_is_saturated", "UNUSED"),
    Text("port_mult1_is_saturated", "UNUSED"),
    Text("port_mult2_is_saturated", "UNUSED"),
    Text("port_mult3_is_saturated", "UNUSED"),
    Text("port_output_is_overflow", "UNUSED"),
    Text("port_signa", "PORT_CONNECTIVITY"),
    Text("port_signb", "PORT_CONNECTIVITY"),
    Text("preadder_direction_0", "ADD"),
    Text("preadder_direction_1", "ADD"),
    Text("preadder_direction_2", "ADD"),
    Text("preadder_direction_3", "ADD"),
    Text("preadder_mode", "SIMPLE"),
    Text("representation_a", "UNUSED"),
    Text("representation_b", "UNUSED"),
    Text("rotate_aclr", "NONE"),
    Text("rotate_output_aclr", "NONE"),
    Text("rotate_output_register", "UNREGISTERED"),
    Text("rotate_pipeline_aclr", "NONE"),
    Text("rotate_pipeline_register", "UNREGISTERED"),
    Text("rotate_register", "UNREGISTERED"),
    Integer("round_fraction_width", 10),
    Integer("saturate_fraction_width", 1),
    Text("scanouta_aclr", "NONE"),
    Text("scanouta_register", "UNREGISTERED"),
    Text("shift_mode", "NO"),
    Text("shift_right_aclr", "NONE"),
    Text("shift_right_output_aclr", "NONE"),
    Text("shift_right_output_register", "UNREGISTERED"),
    Text("shift_right_pipeline_aclr", "NONE"),
    Text("shift_right_pipeline_register", "UNREGISTERED"),
    Text("shift_right_register", "UNREGISTERED"),
    Text("signed_aclr_a", "ACLR3"),
    Text("signed_aclr_b", "ACLR3"),
    Text("signed_pipeline_aclr_a", "ACLR3"),
    Text("signed_pipeline_aclr_b", "ACLR3"),
    Text("signed_pipeline_register_a", "CLOCK0"),
    Text("signed_pipeline_register_b", "CLOCK0"),
    Text("signed_register_a", "CLOCK0"),
    Text("signed_register_b", "CLOCK0"),
    Text("systolic_aclr1", "ACLR0"),
    Text("systolic_aclr3", "ACLR0"),
    Text("systolic_delay1", "CLOCK0"),
    Text("systolic_delay3", "CLOCK0"),
    Integer("width_a", 1),
    Integer("width_b", 1),
    Integer("width_c", 22),
    Integer("width_chainin", 1),
    Integer("width_coef", 18),
    Integer("width_msb", 10),
    Integer("width_result", 1),
    Integer("width_saturate_sign", 1),
    Text("zero_chainout_output_aclr", "NONE"),
    Text("zero_chainout_output_register", "UNREGISTERED"),
    Text("zero_loopback_aclr", "NONE"),
    Text("zero_loopback_output_aclr", "NONE"),
    Text("zero_loopback_output_register", "UNREGISTERED"),
    Text("zero_loopback_pipeline_aclr", "NONE"),
    Text("zero_loopback_pipeline_register", "UNREGISTERED"),
    Text("zero_loopback_register", "UNREGISTERED"),
};

// Defaults the extended families replace before the netlist is read, so that a
// value the netlist gives still wins.
struct FamilyDefault {
  // Netlist name of a row whose preset is replaced. Each name listed is a Text row of kParameters.
  const char* name;
  // The replacement preset, stored as a text holder in place of the row's own default.
  const char* text;
};
// Applied only when ClassifyFamily reports extended. A name that matched no row would change
// nothing, since the replacement loop only assigns on a match.
const FamilyDefault kExtendedDefaults[] = {
    {"port_addnsub1", "UNUSED"},
    {"port_addnsub3", "UNUSED"},
    {"addnsub_multiplier_register1", "UNREGISTERED"},
    {"addnsub_multiplier_register3", "UNREGISTERED"},
    {"addnsub_multiplier_pipeline_register1", "UNREGISTERED"},
    {"addnsub_multiplier_pipeline_register3", "UNREGISTERED"},
    {"addnsub_multiplier_aclr1", "NONE"},
    {"addnsub_multiplier_aclr3", "NONE"},
    {"addnsub_multiplier_pipeline_aclr1", "NONE"},
    {"addnsub_multiplier_pipeline_aclr3", "NONE"},
};

// Read in every family, passed only outside the extended ones.
const char* const kNotPassedWhenExtended[] = {
    "port_mult0_is_saturated",
    "port_mult1_is_saturated",
    "port_mult2_is_saturated",
    "port_mult3_is_saturated",
};

// Matched against the whole family text, ignoring case only: "pelmorav" matches, but a name with
// extra spaces does not. A match sets both v and extended.
const char* const kVFamilies[] = {"Pelmora V", "PelmoraV"};
// Families that are extended without being V: they get the Extended-scope ports, the replaced
// defaults and the shorter pass order, but not the V-scope inputs.
const char* const kOtherExtendedFamilies[] = {
    "PelmoraIV", "Pelmora IV", "PelmoraIII", "Pelmora III", "Dunvik II GX", "DunvikIIGX", "Merovy", "PIII",
};

// Which families declare a port.
enum class Scope { Every, Extended, V };

// The unconnected kind that depends on the family: zero in an extended family.
constexpr int kZeroWhenExtended = -1;

// A port row paired with the family condition under which Ports keeps it.
struct PortSpec {
  // Its unconnected field may hold kZeroWhenExtended, which Ports resolves before the row is
  // returned.
  PortRow row;
  // Every: declared for all families. Extended: only when family.extended is set. V: only when
  // family.v is set.
  Scope scope;
};

// Declaration order; the V family's inputs come after every output.
const PortSpec kPortSpecs[] = {
    {Clock("clock0"), Scope::Every},
    {Clock("clock1"), Scope::Every},
    {Clock("clock2"), Scope::Every},
    {Clock("clock3"), Scope::Every},
    {Input("dataa", ProductOf("number_of_multipliers", "width_a"), Unconnected::Undefined), Scope::Every},
    {Input("datab", ProductOf("number_of_multipliers", "width_b"), Unconnected::Undefined), Scope::Every},
    {Input("scanina", WidthOf("width_a"), Unconnected::Undefined), Scope::Every},
    {Input("scaninb", WidthOf("width_b"), Unconnected::Undefined), Scope::Every},
    {Input("aclr3", Bits(1), Unconnected::Undefined), Scope::Every},
    {Input("aclr2", Bits(1), Unconnected::Undefined), Scope::Every},
    {Input("aclr1", Bits(1), Unconnected::Undefined), Scope::Every},
    {Input("aclr0", Bits(1), Unconnected::Undefined), Scope::Every},
    {Input("ena3", Bits(1), Unconnected::Undefined), Scope::Every},
    {Input("ena2", Bits(1), Unconnected::Undefined), Scope::Every},
    {Input("ena1", Bits(1), Unconnected::Undefined), Scope::Every},
    {Input("ena0", Bits(1), Unconnected::Undefined), Scope::Every},
    {Input("signa", Bits(1), Unconnected::Undefined), Scope::Every},
    {Input("signb", Bits(1), Unconnected::Undefined), Scope::Every},
    {Input("mult01_round", Bits(1), Unconnected::Undefined), Scope::Every},
    {Input("mult23_round", Bits(1), Unconnected::Undefined), Scope::Every},
    {Input("mult01_saturation", Bits(1), Unconnected::Undefined), Scope::Every},
    {Input("mult23_saturation", Bits(1), Unconnected::Undefined), Scope::Every},
    {Input("addnsub1_round", Bits(1), Unconnected::Undefined), Scope::Every},
    {Input("addnsub3_round", Bits(1), Unconnected::Undefined), Scope::Every},
    {Input("output_saturate", Bits(1), Unconnected::Undefined), Scope::Extended},
    {Input("output_round", Bits(1), Unconnected::Undefined), Scope::Extended},
    {Input("chainout_saturate", Bits(1), Unconnected::Undefined), Scope::Extended},
    {Input("chainout_round", Bits(1), Unconnected::Undefined), Scope::Extended},
    {Input("zero_chainout", Bits(1), Unconnected::Undefined), Scope::Extended},
    {Input("zero_loopback", Bits(1), Unconnected::Undefined), Scope::Extended},
    {Input("accum_sload", Bits(1), Unconnected::Undefined), Scope::Extended},
    {Input("chainin", WidthOf("width_chainin"), Unconnected::Undefined), Scope::Extended},
    {Input("rotate", Bits(1), Unconnected::Undefined), Scope::Extended},
    {Input("shift_right", Bits(1), Unconnected::Undefined), Scope::Extended},
    {Input("addnsub1", Bits(1), kZeroWhenExtended), Scope::Every},
    {Input("addnsub3", Bits(1), kZeroWhenExtended), Scope::Every},
    {Input("sourcea", WidthOf("number_of_multipliers"), kZeroWhenExtended), Scope::Every},
    {Input("sourceb", WidthOf("number_of_multipliers"), kZeroWhenExtended), Scope::Every},
    {Output("result", WidthOf("width_result")), Scope::Every},
    {Output("scanouta", WidthOf("width_a")), Scope::Every},
    {Output("scanoutb", WidthOf("width_b")), Scope::Every},
    {Output("mult0_is_saturated", Bits(1)), Scope::Every},
    {Output("mult1_is_saturated", Bits(1)), Scope::Every},
    {Output("mult2_is_saturated", Bits(1)), Scope::Every},
    {Output("mult3_is_saturated", Bits(1)), Scope::Every},
    {Output("overflow", Bits(1)), Scope::Extended},
    {Output("chainout_sat_overflow", Bits(1)), Scope::Extended},
    {Input("coefsel0", Bits(3), Unconnected::Undefined), Scope::V},
    {Input("coefsel1", Bits(3), Unconnected::Undefined), Scope::V},
    {Input("coefsel2", Bits(3), Unconnected::Undefined), Scope::V},
    {Input("coefsel3", Bits(3), Unconnected::Undefined), Scope::V},
    {Input("datac", WidthOf("width_c"), Unconnected::Undefined), Scope::V},
};

// Whole-string comparison that ignores case, against count names. The text must equal one name
// apart from letter case to match.
bool IsOneOf(const std::string& text, const char* const* names, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // Stops at the first match, so the order of the names does not matter.
    if (strcasecmp(text.c_str(), names[i]) == 0)
      return true;
  }
  return false;
}

// Exact, case-sensitive name match, used on netlist names from kParameters. N comes from the array
// type, so only a real array can be passed.
template <size_t N>
bool Contains(const char* const (&names)[N], const char* name) {
  for (const char* candidate : names) {
    if (std::strcmp(candidate, name) == 0)
      return true;
  }
  return false;
}

// The byte order of the table, but the family travels between loadconst_value
// and lpm_type; an extended family leaves the saturation-status switches out.
std::vector<const char*> PassOrder(const Node_HemMultAdd::Family& family) {
  // Example for an extended family: the order runs through loadconst_value, then
  // intended_device_family, then lpm_type, with port_mult0_is_saturated to port_mult3_is_saturated
  // absent. Outside the extended families those four keep their byte-order place.
  std::vector<const char*> order;
  for (const ParamRow& row : kParameters) {
    // Skipped at its own place between input_source_b3 and loadconst_control_aclr, so that it
    // appears only once, at the lpm_type position.
    if (std::strcmp(row.netlistName, kFamilyParameter) == 0)
      continue;
    // These four are still preset and read by CreatePorts; leaving them out here only keeps them
    // from the model.
    if (family.extended && Contains(kNotPassedWhenExtended, row.netlistName))
      continue;
    // Pushed before lpm_type itself, which is why the family lands right after loadconst_value,
    // its neighbour in the table.
    if (std::strcmp(row.netlistName, "lpm_type") == 0)
      order.push_back(kFamilyParameter);
    order.push_back(row.netlistName);
  }
  // The entries point at string literals, so they stay valid however long the vector lives.
  return order;
}

// Filters kPortSpecs by scope and keeps the spec order. A non-extended family gets 35 ports, an
// extended non-V family 47, and a V family all 52.
std::vector<PortRow> Ports(const Node_HemMultAdd::Family& family) {
  std::vector<PortRow> ports;
  for (const PortSpec& spec : kPortSpecs) {
    // A V-scope port is checked against v alone. Because ClassifyFamily sets extended whenever it
    // sets v, a V family also gets every Extended port.
    if ((spec.scope == Scope::Extended && !family.extended) || (spec.scope == Scope::V && !family.v))
      continue;
    // A copy, so that resolving the marker never touches the shared spec table.
    PortRow row = spec.row;
    // Only addnsub1, addnsub3, sourcea and sourceb carry the marker. In an extended family they
    // read zero unconnected, elsewhere undefined.
    if (row.unconnected == kZeroWhenExtended)
      row.unconnected = family.extended ? Unconnected::Zero : Unconnected::Undefined;
    ports.push_back(row);
  }
  return ports;
}

} // namespace

// Example: "PelmoraIV" gives v false and extended true, "Pelmora V" gives both true, and the table
// default "Pelmora" matches neither list, so both are false.
Node_HemMultAdd::Family Node_HemMultAdd::ClassifyFamily(const std::string& text) {
  Family family;
  family.v = IsOneOf(text, kVFamilies, std::size(kVFamilies));
  // Short-circuits: a V match makes the second list irrelevant.
  family.extended = family.v || IsOneOf(text, kOtherExtendedFamilies, std::size(kOtherExtendedFamilies));
  return family;
}

std::string Node_HemMultAdd::TypeLabel() const { return Labels::Node_HemMultAdd; }

void Node_HemMultAdd::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  // The pass order and ports stay empty until the family is known; only the library and the
  // parameter rows are filled in for loading and presetting.
  Tables tables = {"zmod_hemmult_add", kParameters, {}, {}};
  LoadModel(tables.library);
  // When the model cannot be used, no parameter is read or passed and no port is declared.
  if (!IsModelUsable())
    return;
  // The code below indexes holders by kParameters row, so holders[i] is taken to belong to
  // kParameters[i].
  std::vector<NDB::ParamValue> holders = PresetParameters(tables);

  // The family first: it decides the defaults of the others.
  size_t familyRow = 0;
  // familyRow ends at the table index of intended_device_family.
  while (std::strcmp(kParameters[familyRow].netlistName, kFamilyParameter) != 0)
    ++familyRow;
  // Without a query, the family keeps its preset text "Pelmora" and so classifies as neither V nor
  // extended.
  if (parameterQuery.IsSet())
    parameterQuery(kFamilyParameter, &holders[familyRow]);
  const Family family = ClassifyFamily(holders[familyRow].ToString());

  // Every row except the family, in table order, so that others[j] and otherHolders[j] line up and
  // ReadParameters does not ask for the family a second time.
  std::vector<ParamRow> others;
  std::vector<NDB::ParamValue> otherHolders;
  for (size_t i = 0; i < std::size(kParameters); ++i) {
    if (i == familyRow)
      continue;
    others.push_back(kParameters[i]);
    otherHolders.push_back(holders[i]);
  }
  // Each replacement name is compared with every remaining row, and a matching holder is
  // overwritten with the replacement text.
  if (family.extended) {
    for (const FamilyDefault& replaced : kExtendedDefaults) {
      for (size_t i = 0; i < others.size(); ++i) {
        if (std::strcmp(others[i].netlistName, replaced.name) == 0)
          otherHolders[i] = NDB::ParamValue(replaced.text);
      }
    }
  }
  // Only the library and the reduced parameter list are filled in; the pass order and ports stay
  // empty for reading.
  const Tables otherTables = {tables.library, Span<ParamRow>(others.data(), others.size()), {}, {}};
  ReadParameters(otherTables, parameterQuery, otherHolders);
  // Puts the read values back in table order. i skips familyRow while j walks otherHolders, so
  // holders again matches kParameters index for index, and the family keeps what the query gave
  // it.
  for (size_t i = 0, j = 0; i < holders.size(); ++i) {
    if (i != familyRow)
      holders[i] = otherHolders[j++];
  }

  // Both vectors are locals, and the spans set on tables point into them, so PassParameters and
  // DeclarePorts must run while they are still in scope.
  const std::vector<const char*> passOrder = PassOrder(family);
  const std::vector<PortRow> ports = Ports(family);
  tables.passOrder = Span<const char*>(passOrder.data(), passOrder.size());
  tables.ports = Span<PortRow>(ports.data(), ports.size());
  // Uses the full holders, so intended_device_family reaches the model at its pass-order place
  // even though it was read on its own.
  PassParameters(tables, holders);
  // Port widths come from the holders: with number_of_multipliers at 2 and width_a at 18, dataa is
  // declared with 36 bits.
  DeclarePorts(tables, holders);
}

} // namespace Sim
