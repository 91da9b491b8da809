// The promises of the mend of a match file, checked on one text: shared by the fuzz target
// (native) and the property test of the folder check (under Wine), so both hold the mend to
// the same rules.
//   - a file that gives legs with names in the code page is left as it is;
//   - a leg the original gives is never lost: a mended copy of such a file gives the same legs
//     (start scores and rounds; only the names' bytes may change, by the code-page conversion);
//   - a mended copy gives the legs the result says, and mending it again changes nothing.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "records/match_parser.h"
#include "tools/folder_check/repair.h"

namespace repair_properties {
inline void collect(void *user, const match_record *record) {
  static_cast<std::vector<match_record> *>(user)->push_back(*record);
}

inline std::vector<match_record> legs_of(const std::string &text) {
  std::vector<match_record> legs;
  parse_match_text(text.data(), text.size(), collect, &legs);
  return legs;
}

inline bool ascii_names(const std::vector<match_record> &legs) {
  for (const match_record &r : legs)
    for (size_t i = 0; i < sizeof r.name && r.name[i]; ++i)
      if (static_cast<unsigned char>(r.name[i]) >= 0x80) return false;
  return true;
}

inline bool outcome_writes(int outcome) {
  return outcome == REPAIR_MENDED || outcome == REPAIR_STILL_NO_LEGS;
}

// Null when every promise holds for text, else the one that does not.
inline const char *broken_promise(const std::string &text, const repair_code_page &code_page) {
  repair_result r;
  repair_match_text(text.data(), text.size(), code_page, &r);
  const std::vector<match_record> before = legs_of(text);
  if (r.legs_before != static_cast<int>(before.size())) return "legs before miscounted";
  if (r.outcome < REPAIR_NOT_NEEDED || r.outcome > REPAIR_AMBIGUOUS) return "no such outcome";
  if (!outcome_writes(r.outcome)) {
    if (!r.text.empty() || !r.changes.empty()) return "a copy or changes without a mend";
  } else {
    if (r.text == text) return "a mend that changes nothing";
    if (r.changes.empty()) return "a mend without its changes";
    const std::vector<match_record> after = legs_of(r.text);
    if (r.legs_after != static_cast<int>(after.size())) return "legs after miscounted";
    if ((r.outcome == REPAIR_MENDED) != (r.legs_after > 0)) return "mended without legs";
    if (!before.empty()) {
      if (after.size() != before.size()) return "a leg of the original was lost";
      for (size_t i = 0; i < before.size(); ++i)
        if (before[i].start_score != after[i].start_score ||
            std::memcmp(before[i].rounds, after[i].rounds, sizeof before[i].rounds) != 0)
          return "a leg of the original was changed";
    }
    repair_result again;
    repair_match_text(r.text.data(), r.text.size(), code_page, &again);
    if (again.outcome != REPAIR_NOT_NEEDED && again.outcome != REPAIR_NOTHING_TO_MEND)
      return "mending the mended copy changes it again";
  }
  if (!before.empty() && ascii_names(before) && r.outcome != REPAIR_NOT_NEEDED)
    return "a file that gives legs with readable names was not left alone";
  return nullptr;
}
}  // namespace repair_properties
