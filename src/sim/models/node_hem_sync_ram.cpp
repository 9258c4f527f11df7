/*
 * Describes the synchronous RAM / ROM cell to its model library through three tables that share
 * one library name, one parameter list and one port list, and differ only in which parameters they
 * pass. CreatePorts presets and reads every row into one holder vector through kTables, then
 * resolves init_file to a path. Only after that does it load the library, and only a usable model
 * gets the parameters, in three steps around init_file, followed by its ports. The holder vector
 * follows kParameters, so all three tables can read from it.
 */
#include "sim/models/node_hem_sync_ram.h"

#include "sim/manager.h"
#include "sim/models/init_file_search.h"
#include "sim/port_in.h"
#include "sim/type_labels.h"
#include "support/message_queue.h"

#include <cctype>

namespace Sim {

namespace {

using namespace ModelCell;

// The pass lists and the WidthOf sizes below refer to rows by their first name, so they use hint,
// not lpm_hint. Renaming a row means renaming it in those places too.
const ParamRow kParameters[] = {
    Text("operation_mode", "SINGLE_PORT"),
    Text("outdata_reg_a", "UNREGISTERED"),
    Text("address_aclr_a", "NONE"),
    Text("outdata_aclr_a", "NONE"),
    Text("indata_aclr_a", "CLEAR0"),
    Text("wrcontrol_aclr_a", "CLEAR0"),
    Text("byteena_aclr_a", "NONE"),
    Text("rdcontrol_reg_b", "CLOCK1"),
    Text("address_reg_b", "CLOCK1"),
    Text("outdata_reg_b", "UNREGISTERED"),
    Text("outdata_aclr_b", "NONE"),
    Text("rdcontrol_aclr_b", "NONE"),
    Text("indata_reg_b", "CLOCK1"),
    Text("wrcontrol_wraddress_reg_b", "CLOCK1"),
    Text("byteena_reg_b", "CLOCK1"),
    Text("indata_aclr_b", "NONE"),
    Text("wrcontrol_aclr_b", "NONE"),
    Text("address_aclr_b", "NONE"),
    Text("byteena_aclr_b", "NONE"),
    Text("clock_enable_input_a", "NORMAL"),
    Text("clock_enable_output_a", "NORMAL"),
    Text("clock_enable_input_b", "NORMAL"),
    Text("clock_enable_output_b", "NORMAL"),
    Text("clock_enable_core_a", "NORMAL"),
    Text("clock_enable_core_b", "NORMAL"),
    Text("read_during_write_mode_port_a", "NEW_DATA_NO_NBE_READ"),
    Text("read_during_write_mode_port_b", "NEW_DATA_NO_NBE_READ"),
    Text("enable_ecc", "FALSE"),
    Text("eccstatus_reg", "UNREGISTERED"),
    Text("eccstatus_aclr", "NONE"),
    Text("clock_enable_eccstatus", "NORMAL"),
    Text("read_during_write_mode_mixed_ports", "DONT_CARE"),
    Text("ram_block_type", "AUTO"),
    Text("init_file", "UNUSED"),
    Text("init_file_layout", "UNUSED"),
    Text("intended_device_family", "PELMORA"),
    TextAs("hint", "lpm_hint", "UNUSED"),
    Integer("maximum_depth", 0),
    Integer("width_byteena_b", 1),
    Integer("byte_size", 8),
    Integer("width_byteena", 1),
    Integer("width_byteena_a", 1),
    Integer("width_b", 8),
    Integer("widthad_b", 4),
    Integer("numwords_b", 4),
    Integer("width_a", 8),
    Integer("widthad_a", 2),
    Integer("numwords_a", 4),
    Integer("width_eccstatus", 3),
};

// The parameters passed before and after init_file, which goes as the resolved
// path; the two core clock enables are read but never passed.
const char* const kPassedBeforeInitFile[] = {
    "operation_mode",
    "outdata_reg_a",
    "address_aclr_a",
    "outdata_aclr_a",
    "indata_aclr_a",
    "wrcontrol_aclr_a",
    "byteena_aclr_a",
    "rdcontrol_reg_b",
    "address_reg_b",
    "outdata_reg_b",
    "outdata_aclr_b",
    "rdcontrol_aclr_b",
    "indata_reg_b",
    "wrcontrol_wraddress_reg_b",
    "byteena_reg_b",
    "indata_aclr_b",
    "wrcontrol_aclr_b",
    "address_aclr_b",
    "byteena_aclr_b",
    "clock_enable_input_a",
    "clock_enable_output_a",
    "clock_enable_input_b",
    "clock_enable_output_b",
    "read_during_write_mode_port_a",
    "read_during_write_mode_port_b",
    "enable_ecc",
    "eccstatus_reg",
    "eccstatus_aclr",
    "clock_enable_eccstatus",
    "read_during_write_mode_mixed_ports",
    "ram_block_type",
};
// init_file must stay out of both lists, because CreatePorts adds it between them itself with the
// resolved path rather than the netlist text.
const char* const kPassedAfterInitFile[] = {
    "init_file_layout",
    "intended_device_family",
    "hint",
    "maximum_depth",
    "width_byteena_b",
    "byte_size",
    "width_byteena",
    "width_byteena_a",
    "width_b",
    "widthad_b",
    "numwords_b",
    "width_a",
    "widthad_a",
    "numwords_a",
    "width_eccstatus",
};

// Bus widths follow parameters, so with the defaults data_a is 8 bits, address_a is 2 bits and
// address_b is 4 bits. When unconnected, rden_b, the four clocken inputs and both byteena buses
// read One, and every other input reads Zero.
const PortRow kPorts[] = {
    Clock("clock0"),
    Clock("clock1"),
    Input("data_a", WidthOf("width_a"), Unconnected::Zero),
    Input("data_b", WidthOf("width_b"), Unconnected::Zero),
    Input("address_a", WidthOf("widthad_a"), Unconnected::Zero),
    Input("address_b", WidthOf("widthad_b"), Unconnected::Zero),
    Input("wren_a", Bits(1), Unconnected::Zero),
    Input("rden_a", Bits(1), Unconnected::Zero),
    Input("wren_b", Bits(1), Unconnected::Zero),
    Input("rden_b", Bits(1), Unconnected::One),
    Input("clocken0", Bits(1), Unconnected::One),
    Input("clocken1", Bits(1), Unconnected::One),
    Input("clocken2", Bits(1), Unconnected::One),
    Input("clocken3", Bits(1), Unconnected::One),
    Input("aclr0", Bits(1), Unconnected::Zero),
    Input("aclr1", Bits(1), Unconnected::Zero),
    Input("addressstall_a", Bits(1), Unconnected::Zero),
    Input("addressstall_b", Bits(1), Unconnected::Zero),
    Input("byteena_a", WidthOf("width_byteena_a"), Unconnected::One),
    Input("byteena_b", WidthOf("width_byteena_b"), Unconnected::One),
    Output("q_a", WidthOf("width_a")),
    Output("q_b", WidthOf("width_b")),
    Output("eccstatus", Bits(2)),
};

// kTables presets, reads and declares ports. The other two are used only for passing and differ
// from it only in their pass lists, so the holders built from kTables fit all three.
const Tables kTables = {"zmod_hemsyncram", kParameters, {}, kPorts};
const Tables kBeforeInitFile = {"zmod_hemsyncram", kParameters, kPassedBeforeInitFile, kPorts};
const Tables kAfterInitFile = {"zmod_hemsyncram", kParameters, kPassedAfterInitFile, kPorts};

// Compares character by character after toupper and stops at the shorter string; the final test
// then requires that both strings ended together. So "rom" matches "ROM", while "RO" and "ROMS" do
// not, and an empty text matches only an empty expected.
bool EqualsIgnoringCase(const std::string& text, const char* expected) {
  size_t i = 0;
  for (; i < text.size() && expected[i] != '\0'; ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(expected[i])))
      return false;
  }
  return i == text.size() && expected[i] == '\0';
}

} // namespace

std::string Node_HemSyncRam::TypeLabel() const { return Labels::Node_HemSyncRam; }

// A mode of ROM, in any case, makes a missing file fatal; for any other mode it is at most a
// warning. An init file of UNUSED, in any case, means no file and yields an empty path without a
// search.
std::string Node_HemSyncRam::ResolveInitFile(const std::string& operationMode, const std::string& initFile) const {
  const bool rom = EqualsIgnoringCase(operationMode, "ROM");
  if (EqualsIgnoringCase(initFile, "UNUSED")) {
    if (rom)
      QueueMessage(MessageLevel::FatalError, "Design contains an uninitialized ROM. Initialization files must be "
                                             "provided for all ROMs for the design to simulate correctly");
    return std::string();
  }

  // With no manager the search directory stays empty. Otherwise the hex-file directory is used
  // when it is set, and the design directory only when it is empty.
  std::string directory;
  if (manager_ != nullptr)
    directory =
        manager_->GetHexFileDirectory().empty() ? manager_->GetDesignDirectory() : manager_->GetHexFileDirectory();
  const InitFileLocation location = FindInitFile(directory, initFile);
  // A duplicate is reported but does not change the result: found and path alone decide what comes
  // back.
  if (location.duplicate)
    QueueMessage(MessageLevel::Warning,
                 "Using ROM initialization file '" + initFile +
                     "', located in the import directory - but detected a duplicate in the model (base) "
                     "directory, which will be ignored. ");
  if (location.found)
    return location.path;
  // When the file is not found, a ROM gets a fatal error and a RAM a warning. Either way
  // location.path is still returned and later handed to the model.
  if (rom)
    QueueMessage(MessageLevel::FatalError, "Could not find ROM initialization file '" + initFile +
                                               "'. Initialization files should be in the design import directory "
                                               "for the design to simulate correctly.");
  else
    QueueMessage(MessageLevel::Warning, "Could not find RAM initialization file '" + initFile + "'.");
  return location.path;
}

// Holders are preset to the defaults and then overwritten by what the netlist gives. Next the file
// is resolved, and only then is the library loaded and fed.
void Node_HemSyncRam::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  std::vector<NDB::ParamValue> holders = PresetParameters(kTables);
  ReadParameters(kTables, parameterQuery, holders);
  const NDB::ParamValue* mode = FindHolder(kTables, holders, "operation_mode");
  const NDB::ParamValue* initFile = FindHolder(kTables, holders, "init_file");
  // Both lookups name rows of kParameters. If either holder is missing, the cell returns before
  // any library is loaded and is left with no model and no ports.
  if (mode == nullptr || initFile == nullptr)
    return;
  // The search's messages come before the load, so they appear even when it fails.
  const std::string path = ResolveInitFile(mode->ToString(), initFile->ToString());

  LoadModel(kTables.library);
  // A failed load leaves the cell with no parameters or ports; LoadModel has already posted the
  // reason.
  if (!IsModelUsable())
    return;
  // The model receives the before list, then init_file with the resolved path (empty when the file
  // was UNUSED), then the after list, in that sequence.
  PassParameters(kBeforeInitFile, holders);
  AddStringParameter("init_file", path);
  PassParameters(kAfterInitFile, holders);
  // Ports come last and are sized from the same holders, so a netlist width_a of 16 gives data_a
  // and q_a 16 bits each.
  DeclarePorts(kTables, holders);
}

} // namespace Sim
