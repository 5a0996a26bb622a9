// The user-interface component types content may name: the engine's UI pieces
// and the game's screens, buttons and decorations.
#include <array>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/CameraFrame.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/StringTable.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldAnchor.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenSettings.h"
#include "game/Buttons/JokerBuyButton.h"
#include "game/Buttons/JokerButtons/BaggageBackBand.h"
#include "game/Buttons/JokerButtons/BaggageHint.h"
#include "game/Buttons/JokerButtons/Shuffle.h"
#include "game/Buttons/JokerButtons/TimeJoker.h"
#include "game/Buttons/NextButton.h"
#include "game/Buttons/NextButton1.h"
#include "game/Buttons/RestartButton.h"
#include "game/Content/ContentFields.h"
#include "game/Content/ContentLoader.h"
#include "game/Data/Assets.h"
#include "game/GuanKan/GuanKan.h"
#include "game/Manager/UIManager.h"
#include "game/TweenAnimations/HoverAnimation.h"
#include "game/TweenAnimations/RotationAnimation.h"
#include "game/TweenAnimations/ScaleAnimation.h"
#include "game/UI/PlayGuide.h"
#include "game/UI/SlotLockControl.h"
#include "game/UI/UICoinEffect.h"
#include "game/UI/WinPanel.h"

namespace Brindle {

using engine::GameObject;
using engine::Json;

namespace {

// Takes no settings, so Done is called straight away and an extra key fails the load.
bool LoadEventSystem(GameObject& o, const Json& j, LoadContext& ctx) {
  o.AddComponent<engine::ui::EventSystem>();
  return Fields(j, ctx).Done();
}

bool LoadText(GameObject& o, const Json& j, LoadContext& ctx) {
  auto& c = o.AddComponent<engine::ui::Text>();
  Fields f(j, ctx);
  if (!ReadDescribed(c, f)) return false;
  // Tested after the members are read, because only then is it known whether the label has a key.
  // Without one there is no table text for the args to fill.
  if (f.Has("args") && c.Key().empty()) return ctx.Fail("args: only a label with a \"key\" takes args");
  if (!c.Key().empty()) {
    // Words come from the string tables; a key they lack would show as itself.
    if (engine::strings::IsLoaded() && !engine::strings::Has(c.Key())) {
      // This check runs only while string tables are loaded; with none loaded, a key is accepted
      // as it stands.
      return ctx.Fail("key: \"" + c.Key() + "\" is in no string table (assets/strings/*.json)");
    }
    // Key and args are handed over together, after both are read and the key has passed its check.
    c.SetKey(c.Key(), c.Args());
  }
  return true;
}

// ------------------------------------------------------- game screens

/// A joker record named by its asset name ("BackJokerDataSO"...).
bool JokerLink(Fields& f, const char* key, JokerDataSO*& out, LoadContext& ctx) {
  std::string name;
  // A false return means the value was not a usable string. A missing or empty name is no failure:
  // it returns true below and leaves the pointer as it was.
  if (!f.String(key, name)) return false;
  if (name.empty()) return true;
  // An unknown name has already set the pointer to null when the failure is reported, so the
  // member's earlier value is gone by then.
  out = Assets::Joker(name);
  if (!out) {
    return ctx.Fail(std::string(key) +
                    ": expected one of \"BackJokerDataSO\", \"HintJokerDataSO\", \"ShuffleJokerDataSO\", "
                    "\"TimeJokerDataSO\"");
  }
  return true;
}

bool LoadUIManager(GameObject& o, const Json& j, LoadContext& ctx) {
  auto& c = o.AddComponent<UIManager>();
  // Comes from the asset store, not from the JSON; the other members are read below.
  c.data = Assets::Data();
  Fields f(j, ctx);
  return ReadDescribed(c, f);
}

bool LoadWinPanel(GameObject& o, const Json& j, LoadContext& ctx) {
  o.AddComponent<WinPanel>();
  return Fields(j, ctx).Done();
}

bool LoadRestartButton(GameObject& o, const Json& j, LoadContext& ctx) {
  o.AddComponent<RestartButton>();
  return Fields(j, ctx).Done();
}

// Click actions of a Button, as a designer wires them in an editor:
// {"type": "ButtonActions", "actions": [{"SetActive": "@Panel", "value": false},
// {"call": "guankan", "on": "@GuanKan"}, {"call": "jiesuo", "on": "@GuanKan"}]}.
// The Button must be on the same object; the actions run in order on each click.
bool LoadButtonActions(GameObject& o, const Json& j, LoadContext& ctx) {
  // Adds no component of its own: it checks the list now and queues one deferred step per action,
  // which hooks a listener onto the object's Button.
  Fields f(j, ctx);
  const Json* actions = f.Raw("actions");
  // Called right after "actions" is read, so it is the only key accepted. The missing or wrongly
  // typed list is caught on the next line, as Raw gives null for an absent key.
  if (!f.Done()) return false;
  if (!actions || !actions->is_array()) return ctx.Fail("actions: expected a list of click actions");
  // Captured as a plain pointer by the deferred steps, so the object must outlive RunDeferred. The
  // click listeners do not keep it.
  GameObject* self = &o;
  for (size_t i = 0; i < actions->size(); ++i) {
    const Json& a = (*actions)[i];
    // Names the entry in messages, such as "actions[1]" for the second one, both here and when its
    // link is resolved later.
    const std::string where = "actions[" + std::to_string(i) + "]";
    if (!a.is_object()) return ctx.Fail(where + ": expected an object");
    std::string link;
    std::string call;
    bool value = false;
    // The size test demands exactly these two keys, so a stray third one is refused. contains is
    // asked before each index because a const Json must not be indexed by an absent key. "value":
    // 0 does not count as a boolean and fails.
    if (a.size() == 2 && a.contains("SetActive") && a["SetActive"].is_string() && a.contains("value") &&
        a["value"].is_boolean()) {
      link = a["SetActive"].get<std::string>();
      value = a["value"].get<bool>();
    } else if (a.size() == 2 && a.contains("call") && a["call"].is_string() && a.contains("on") &&
               a["on"].is_string()) {
      call = a["call"].get<std::string>();
      link = a["on"].get<std::string>();
      if (call != "guankan" && call != "jiesuo") return ctx.Fail(where + ".call: expected \"guankan\" or \"jiesuo\"");
    } else {
      return ctx.Fail(where + R"(: expected {"SetActive": "@Object", "value": true|false} or {"call": "guankan"|"jiesuo", "on": "@Object"})");
    }
    // A lone "@" is too short, and a "template:Name" link fails on its first character, so an
    // action can target only an object of the document.
    if (link.size() < 2 || link[0] != '@') return ctx.Fail(where + ": expected a link \"@Name\" to an object of this file");
    // "@Panel/Close" becomes "Panel/Close"; the messages below put the "@" back.
    link.erase(0, 1);
    // Deferred because the target may come later in the document and the Button later in this
    // object's component list. Everything is captured by value, since the loop's locals are gone
    // when this runs. Steps run in the order queued, which keeps the clicks in the order of the
    // list.
    ctx.Defer([self, where, link, call, value](LoadContext& c2) {
      auto* button = self->GetComponent<engine::ui::Button>();
      if (!button) {
        c2.Fail("ButtonActions needs a Button on the same object");
        return;
      }
      // Makes a link failure name the action it belongs to. Pop comes before the null check so
      // that the path is restored on both ways out.
      c2.Push(where);
      engine::GameObject* target = c2.ResolveObject(link);
      c2.Pop();
      if (!target) return;
      // An empty call marks the SetActive form: the other form has already been limited to two
      // non-empty names.
      if (call.empty()) {
        // The listener outlives the load, so it holds a Ref and asks for the object on each click;
        // if the object is gone, the click does nothing.
        engine::Ref<GameObject> t(target);
        button->AddListener([t, value] {
          if (GameObject* obj = t.Get()) obj->SetActive(value);
        });
        return;
      }
      auto* guan = target->GetComponent<GuanKan>();
      if (!guan) {
        c2.Fail(where + ".on: \"@" + link + "\" has no GuanKan");
        return;
      }
      engine::Ref<GuanKan> g(guan);
      // The name is compared once here, so a click has only a flag to test: true for "jiesuo",
      // false for "guankan".
      const bool unlock = call == "jiesuo";
      button->AddListener([g, unlock] {
        GuanKan* k = g.Get();
        if (!k) return;
        if (unlock) {
          k->jiesuo();
        } else {
          k->guankan();
        }
      });
    });
  }
  return true;
}

}  // namespace

// Reached when a component's Describe hands over a JokerDataSO pointer. Once ok_ is false, later
// joker fields are skipped, so the first failure stands.
void FieldReader::operator()(const char* key, JokerDataSO*& out) {
  if (ok_) ok_ = JokerLink(f_, key, out, f_.Context());
}

// Called by ContentLoader::Types while it builds its table. A new UI type needs an entry here
// before content can name it; assigning by name means a repeated name keeps the last loader.
void AddUiContentTypes(std::map<std::string, ComponentLoader>& types) {
  types["Canvas"] = LoadDescribed<engine::ui::Canvas>;
  types["EventSystem"] = LoadEventSystem;
  types["RectTransform"] = LoadDescribed<engine::ui::RectTransform>;
  types["Image"] = LoadDescribed<engine::ui::Image>;
  types["Text"] = LoadText;
  types["Button"] = LoadDescribed<engine::ui::Button>;
  types["ButtonActions"] = LoadButtonActions;
  types["UIManager"] = LoadUIManager;
  types["WinPanel"] = LoadWinPanel;
  types["UICoinEffect"] = LoadDescribed<UICoinEffect>;
  types["BaggageBackBand"] = LoadDescribed<BaggageBackBand>;
  types["BaggageHint"] = LoadDescribed<BaggageHint>;
  types["Shuffle"] = LoadDescribed<Shuffle>;
  types["TimeJoker"] = LoadDescribed<TimeJoker>;
  types["JokerBuyButton"] = LoadDescribed<JokerBuyButton>;
  types["NextButton"] = LoadDescribed<NextButton>;
  types["NextButton1"] = LoadDescribed<NextButton1>;
  types["RestartButton"] = LoadRestartButton;
  types["GuanKan"] = LoadDescribed<GuanKan>;
  types["SlotLockControl"] = LoadDescribed<SlotLockControl>;
  types["CameraFrame"] = LoadDescribed<engine::ui::CameraFrame>;
  types["WorldAnchor"] = LoadDescribed<engine::ui::WorldAnchor>;
  types["HoverAnimation"] = LoadDescribed<HoverAnimation>;
  types["RotationAnimation"] = LoadDescribed<RotationAnimation>;
  types["ScaleAnimation"] = LoadDescribed<ScaleAnimation>;
  types["PlayGuide"] = LoadDescribed<PlayGuide>;
}

}  // namespace Brindle
