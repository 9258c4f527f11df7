/*
 * Compiles one netlist into the model file. It first refuses a missing database and a model path
 * that names either input, then parses. On a nonzero parse status it redirects design-output
 * reads, walks the input slices and saves the model. The parser is returned on every path, and *ok
 * becomes true only when the status is nonzero and Save returns false.
 */
#include "frontend/netlist_compile.h"

#include "frontend/design_output_reads.h"
#include "frontend/input_slice_walker.h"
#include "netdb/simdb.h"
#include "support/message_queue.h"
#include "support/model_path.h"
#include "support/same_file.h"

std::unique_ptr<VoParser> CompileNetlistFile(const std::string& netlistPath, const std::string& mapPath, NDB::SimDB* db,
                                             const CompileReport& report, bool* ok) {
  *ok = false;
  const std::string modelFile = ModelFileOf(netlistPath);
  auto parser = std::make_unique<VoParser>(netlistPath, mapPath, db);
  if (db == nullptr) {
    QueueMessage(MessageLevel::InternalError, "Netlist compile called without a design database");
    report();
    return parser;
  }
  // Saving over an input would destroy it (a mapping file named after the model).
  if (IsSameFile(modelFile, netlistPath) || IsSameFile(modelFile, mapPath)) {
    QueueMessage(MessageLevel::FatalError,
                 "The model file " + modelFile + " would overwrite the netlist or the mapping file; nothing written");
    report();
    parser->ReleaseDatabase();
    return parser;
  }

  const int status = parser->Parse();
  report();
  if (status != 0) {
    RedirectDesignOutputReads(db);
    InputSliceWalker walker;
    walker.Run(db);
  }
  report();
  bool saveFailed = true;
  // A true result from Save counts as failure, and starting at true keeps *ok false after a failed
  // parse.
  if (status != 0)
    saveFailed = db->Save(modelFile);
  report();

  *ok = status != 0 && !saveFailed;
  parser->ReleaseDatabase();
  return parser;
}
