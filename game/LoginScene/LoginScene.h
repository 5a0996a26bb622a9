#pragma once
// LoginScene: connects the game to the publishing platform before play. Before
// its first frame it initialises the SDK (mainland China, simplified Chinese,
// compliance module with the switch-account control and age ranges), registers
// the compliance listener and starts the login routine. Every outcome is one
// log line, and a short notice on the overlay's LoginNotice for the player;
// nothing in the game waits for it.
//
// The routines (toLogin, startAnti) are fire-and-forget: they belong to no
// component, so deactivating this object or leaving the scene does not stop
// them, and each wait resumes on the main thread. The component keeps no state.
// Registration data comes from the build settings (BRINDLE_CLIENT_ID,
// BRINDLE_CLIENT_TOKEN), lives only while Initialise runs and is never logged;
// the account's JSON is logged with every secret member removed.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/sdk/Sdk.h"

class LoginScene : public engine::Component {
 public:
  /// Fills the client identifier and token of the start-up settings.
  using RegistrationSource = std::function<void(engine::sdk::StartupSettings&)>;
  /// Replaces where the registration data comes from (tests); nullptr goes
  /// back to the build settings.
  static void SetRegistrationSource(RegistrationSource source);

  /// Editor link to the look of the debug interface; nothing reads it.
  std::string demoSkin;

  void Start() override;

  /// The login routine; returns at once.
  void toLogin();
  /// The compliance start routine; returns at once.
  void startAnti();
  /// Signs the current account out.
  void loginOut();
  /// Hides the login screen (deactivates this object). Loads no scene.
  void TiaoZHuan();

  /// The compliance listener: one line for each of the eight known codes
  /// (digits, then the text at once), nothing for any other code.
  static void OnComplianceResult(int code, const std::string& text);
  /// The text logged after `code`, or empty for a code the listener ignores.
  static std::string_view ComplianceText(int code);

  static engine::sdk::StartupSettings BuildStartupSettings();
  static std::vector<engine::sdk::ModuleSettings> BuildModuleSettings();
};
