/*
 * Resolves a label's string-table entry on demand and caches it in `text` until the table version
 * moves.
 */
#include "engine/ui/Text.h"

#include "engine/core/StringTable.h"

namespace engine::ui {

void Text::SetKey(std::string key, std::vector<std::string> args) {
  key_ = std::move(key);
  args_ = std::move(args);
  // Drops the old key's version so Current() does not take its text for up to date.
  version_ = 0;
  Current();
}

void Text::SetPlain(std::string plain) {
  key_.clear();
  args_.clear();
  text = std::move(plain);
}

const std::string& Text::Current() const {
  if (!key_.empty() && version_ != strings::Version()) {
    text = args_.empty() ? strings::Get(key_) : strings::Format(key_, args_);
    version_ = strings::Version();
  }
  return text;
}

}  // namespace engine::ui
