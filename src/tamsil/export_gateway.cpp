// The exported class's set-up, naming and console operations. The value
// transfer, run and formatter operations live beside the formatter.
#include "tamsil/export_gateway.h"

#include "sim/feedthrough_key.h"
#include "support/console.h"
#include "support/int_to_string.h"
#include "support/message_queue.h"
#include "tamsil/export_guard.h"
#include "tamsil/formatport.h"
#include "tamsil/gateway_core.h"

#include <algorithm>

namespace {

// Copies the answers in input order into the host's vector, stopping where the
// vector or the host's count of input ports ends.
void CopyFeedthrough(const Sim::FeedthroughMap& answers, int numInputPorts, std::vector<bool>& feedthrough) {
  const size_t limit = std::min(feedthrough.size(), static_cast<size_t>(std::max(numInputPorts, 0)));
  size_t position = 0;
  for (const auto& answer : answers) {
    if (position >= limit) {
      QueueMessage(MessageLevel::Warning, "Only " + IntToString(static_cast<int>(limit)) + " of " +
                                              IntToString(static_cast<int>(answers.size())) +
                                              " feed-through answers were returned: the host provided room for " +
                                              "fewer design inputs");
      return;
    }
    feedthrough[position++] = answer.second;
  }
}

} // namespace

ExportTamsilC_Gateway::ExportTamsilC_Gateway() : core_(std::make_unique<GatewayCore>()) {}

ExportTamsilC_Gateway::~ExportTamsilC_Gateway() {
  // The core (and with it the message queue and the simulation) goes first.
  core_.reset();
  formatter_.reset();
}

void ExportTamsilC_Gateway::ExportAddInputNames(const std::list<std::string>& names) {
  ExportGuarded("ExportAddInputNames", [&] { core_->AddInputNames(names); });
}

void ExportTamsilC_Gateway::ExportAddOutputNames(const std::list<std::string>& names) {
  ExportGuarded("ExportAddOutputNames", [&] { core_->AddOutputNames(names); });
}

void ExportTamsilC_Gateway::ExportSetHexFileDirectory(const std::string& directory) {
  ExportGuarded("ExportSetHexFileDirectory", [&] { core_->SetHexFileDirectory(directory); });
}

bool ExportTamsilC_Gateway::ExportSetupModels(const std::string& modelPath, bool isQuintalBlock, int numInputPorts,
                                              const std::list<std::string>& inputNames, std::vector<bool>& feedthrough,
                                              bool computeFeedthrough) {
  bool failed = true;
  const bool completed = ExportGuarded("ExportSetupModels", [&] {
    Sim::FeedthroughMap answers;
    failed = core_->SetupModels(modelPath, isQuintalBlock, numInputPorts, inputNames, answers, computeFeedthrough);
    core_->ResolvePerimeterNodes();
    CopyFeedthrough(answers, numInputPorts, feedthrough);
    // Lookup failures are printed here; they set the error flag but not the result.
    core_->ReportMessages(MessageLevel::Info);
  });
  if (!completed) {
    failed = true;
    ExportGuarded("ExportSetupModels", [&] { core_->ReportMessages(MessageLevel::Info); });
  }
  return failed;
}

std::string ExportTamsilC_Gateway::ExportGetTopLevelName() {
  std::string name;
  ExportGuarded("ExportGetTopLevelName", [&] { name = core_->GetTopLevelName(); });
  return name;
}

void ExportTamsilC_Gateway::HelloWorld() {
  ExportGuarded("HelloWorld", [] { ConsoleWrite("hello world!\n"); });
}

extern "C" void mexFunction(int, void*[], int, const void*[]) {}
