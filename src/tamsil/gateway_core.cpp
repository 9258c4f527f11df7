// Set-up of a simulation from a model file, and the lookup of the host's names.
#include "tamsil/gateway_core.h"

#include "netdb/simdb.h"
#include "sim/graph_builder.h"
#include "sim/manager.h"
#include "sim/node_perimeter_in.h"
#include "sim/node_perimeter_out.h"
#include "support/int_to_string.h"
#include "support/message_queue.h"
#include "support/model_path.h"
#include "support/page_pool.h"

GatewayCore::GatewayCore() = default;

GatewayCore::~GatewayCore() {
  // Messages of every gateway in the process go here too (one shared queue).
  ClearMessages();
}

void GatewayCore::AddInputNames(const std::list<std::string>& names) {
  inputNames_.insert(inputNames_.end(), names.begin(), names.end());
}

void GatewayCore::AddOutputNames(const std::list<std::string>& names) {
  outputNames_.insert(outputNames_.end(), names.begin(), names.end());
}

void GatewayCore::SetHexFileDirectory(const std::string& directory) { hexFileDirectory_ = directory; }

bool GatewayCore::SetupModels(const std::string& modelPath, bool isQuintalBlock, int /*numInputPorts*/,
                              const std::list<std::string>& inputNames, Sim::FeedthroughMap& feedthrough,
                              bool computeFeedthrough) {
  const std::string modelLibraryDirectory = ModelLibraryDirectory();
  errorFlag_ = false;
  printedCount_ = 0;
  // The resolved nodes belong to the simulation about to be replaced.
  resolvedInputs_.clear();
  resolvedOutputs_.clear();
  SplitModelPath(modelPath);
  // Opened first, so that a previous simulation's pages serve this one's tables too.
  keptPages_ = std::make_unique<PagePool::Keep>();

  database_ = std::make_unique<NDB::SimDB>();
  // Asking for feed-through answers also quiets the loader's second missing-model message.
  database_->Load(ModelFileOf(modelPath), isQuintalBlock, computeFeedthrough);
  database_->SetTopParameter("dll_path", modelLibraryDirectory);
  database_->SetTopParameter("top_level_name", topLevelName_);

  // The new manager exists before the previous one (and its nodes) is deleted.
  manager_ = std::make_unique<Sim::Manager>(topLevelName_);
  manager_->SetHexFileDirectory(hexFileDirectory_);
  manager_->SetDesignDirectory(designDirectory_);

  // Dropped right after the build: what linking has read goes as it goes.
  database_->GiveBackAsLinked();
  const bool buildFailed = Sim::GraphBuilder::Build(*database_, *manager_);
  manager_->SetPortOrder(std::vector<std::string>(inputNames.begin(), inputNames.end()));
  database_.reset();

  ReportMessages(MessageLevel::Info);
  if (computeFeedthrough)
    manager_->QueryFeedthrough(feedthrough);
  const bool failed = errorFlag_ || buildFailed;
  if (failed)
    keptPages_.reset(); // no run follows
  return failed;
}

// A name that is not found leaves no entry, so every later position moves up one.
void GatewayCore::ResolvePerimeterNodes() {
  resolvedInputs_.clear();
  resolvedOutputs_.clear();
  if (!manager_)
    return;
  for (size_t i = 0; i < inputNames_.size(); ++i) {
    auto* node = dynamic_cast<Sim::Node_Perimeter_In*>(manager_->FindNode(inputNames_[i]));
    if (node == nullptr) {
      QueueMessage(MessageLevel::FatalError,
                   "Unable to locate design input #" + IntToString(static_cast<int>(i)) + " named " + inputNames_[i]);
      continue;
    }
    resolvedInputs_.push_back(node);
  }
  for (const std::string& name : outputNames_) {
    auto* node = dynamic_cast<Sim::Node_Perimeter_Out*>(manager_->FindNode(name));
    if (node == nullptr) {
      QueueMessage(MessageLevel::FatalError, "Unable to locate design output named " + name);
      continue;
    }
    resolvedOutputs_.push_back(node);
  }
}
