#pragma once
// ComplianceService: the platform's age-compliance check (single shared
// object, process lifetime; reset with sdk::ResetForTests).
//
// Listeners take the result code and the service's text. They run on the main
// thread, in registration order, in the routine phase of a frame; a listener
// added or removed during a report takes effect from the next report. Start
// asks the check for an account's union identifier and returns at once; the
// results arrive through the listeners. Before a successful sdk::Initialise,
// Start logs one warning and nothing is reported.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine::sdk {

using ComplianceListener = std::function<void(int code, const std::string& text)>;

class ComplianceService {
 public:
  static ComplianceService& Get();

  /// Adds a listener; the id removes it again.
  uint64_t RegisterListener(ComplianceListener listener);
  void RemoveListener(uint64_t id);
  size_t ListenerCount() const { return listeners_.size(); }

  void Start(const std::string& unionId);

  // Engine bookkeeping.
  void Report(int code, const std::string& text);
  void Reset();

 private:
  ComplianceService() = default;
  std::vector<std::pair<uint64_t, ComplianceListener>> listeners_;
  uint64_t nextId_ = 1;
};

}  // namespace engine::sdk
