/*
 * Passes compliance results from the provider to the registered listeners. Start gives the
 * provider a callback that posts each result to the main thread, tagged with the platform
 * generation at the time of the request, and the posted task calls Report.
 */
#include "engine/sdk/ComplianceService.h"

#include "engine/core/Log.h"
#include "engine/sdk/Platform.h"

namespace engine::sdk {

ComplianceService& ComplianceService::Get() {
  static ComplianceService service;
  return service;
}

uint64_t ComplianceService::RegisterListener(ComplianceListener listener) {
  if (!listener) return 0;
  // Ids start at 1, which leaves 0 to mean "nothing registered"; removing id 0 matches no entry.
  const uint64_t id = nextId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void ComplianceService::RemoveListener(uint64_t id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void ComplianceService::Start(const std::string& unionId) {
  Platform& platform = Platform::Get();
  Provider* provider = platform.Ready();
  if (!provider) {
    Log::Warning("SDK: compliance check not started: the SDK is not initialised");
    return;
  }
  const uint64_t generation = platform.Generation();
  provider->StartCompliance(unionId, [generation](int code, std::string text) {
    Platform::PostToMain(generation, [code, text = std::move(text)] { Get().Report(code, text); });
  });
}

void ComplianceService::Report(int code, const std::string& text) {
  // A snapshot: listeners that register or remove during the report change
  // only later reports.
  const auto snapshot = listeners_;
  for (const auto& [id, listener] : snapshot) listener(code, text);
}

void ComplianceService::Reset() {
  listeners_.clear();
  // Numbering starts over, so an id from before the reset may equal a new listener's and must not
  // be used again.
  nextId_ = 1;
}

}  // namespace engine::sdk
