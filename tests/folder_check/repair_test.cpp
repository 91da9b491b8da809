// The folder check's repair: one fixture per kind of mend with the legs its copy gives, where
// the copies may go and what stands there, every write and read failed in turn, the text a
// user reads, and the mend's promises over the fuzz corpora and generated files. After every
// case the match folder holds exactly the files it held, byte for byte.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "check_support.h"
#include "fuzz/repair_properties.h"
#include "records/record_library.h"
#include "support/support.h"
#include "tools/folder_check/folder_report.h"
#include "tools/folder_check/repair_folder.h"
#include "tools/folder_check/repair_report.h"

namespace {
std::string repair_fixtures() { return program_folder() + "\\repair_fixtures"; }

// Every entry of a folder but "." and "..", files and folders alike.
std::vector<std::string> entries_of(const std::string &folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA entry;
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &entry);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = entry.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(h, &entry));
  FindClose(h);
  return names;
}

bool exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The match folder of every case: a copy of the repair fixtures. Its files' bytes and its
// entries are taken when it is made and compared after the case.
struct Repair : ::testing::Test {
  std::string folder;
  std::map<std::string, std::string> originals;
  std::vector<std::string> original_entries;

  void SetUp() override {
    folder = make_temp_folder("repair_matches");
    for (const std::string &name : listed_csv_files(repair_fixtures())) {
      const std::string bytes = read_all(repair_fixtures() + "\\" + name);
      ASSERT_FALSE(bytes.empty()) << name;
      write_bytes(folder + "\\" + name, bytes);
      originals[name] = bytes;
    }
    ASSERT_GE(originals.size(), 18u);
    original_entries = entries_of(folder);
  }
  void TearDown() override {
    // The originals are never written, and nothing is added beside them.
    EXPECT_EQ(original_entries, entries_of(folder));
    for (const auto &o : originals) EXPECT_EQ(o.second, read_all(folder + "\\" + o.first)) << o.first;
    remove_temp_folders();
  }
  std::string out_folder(const char *leaf) {
    const std::string out = make_temp_folder(leaf);
    RemoveDirectoryA(out.c_str());  // the repair makes it
    return out;
  }
};

repair_run run_repair(const std::string &folder, const std::string &out, bool force) {
  folder_report report;
  build_folder_report(folder.c_str(), &report);
  repair_run run;
  repair_folder(report, out.c_str(), force, repair_system_code_page(), &run);
  return run;
}

const repair_file *find(const repair_run &run, const std::string &name) {
  for (const repair_file &f : run.files)
    if (f.name == name) return &f;
  return nullptr;
}

std::vector<int> mends_of(const repair_file &f) {
  std::vector<int> kinds;
  for (const repair_change &c : f.mend.changes) kinds.push_back(c.mend);
  return kinds;
}

// text in the ANSI code page; false when a character of it is not in the code page.
bool to_ansi(const std::wstring &text, std::string *out) {
  BOOL defaulted = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(),
                                    static_cast<int>(text.size()), nullptr, 0, nullptr, &defaulted);
  if (n <= 0 || defaulted) return false;
  out->assign(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                      &(*out)[0], n, nullptr, &defaulted);
  return true;
}

std::string replace_all(std::string s, const std::string &from, const std::string &to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// One fixture per kind of mend (and the refusals), with the legs its copy gives: every copy
// but those of the UTF-8 files is good.csv byte for byte; those are good.csv with the names
// Zoë and Jürgen in the code page, where the code page has them.
TEST_F(Repair, EachKindOfMendGivesTheLegsOfItsTable) {
  const std::string good = originals.at("good.csv");
  std::string zoe, jurgen;
  const bool accents = to_ansi(L"Zo\u00EB", &zoe) && to_ansi(L"J\u00FCrgen", &jurgen);
  const std::string good_accented = replace_all(replace_all(good, "Eve", zoe), "Finn", jurgen);
  struct mend_case {
    const char *file;
    int state;
    int outcome;
    std::vector<int> mends;
    int legs_before;
    int legs_after;
    std::string copy;  // the copy's bytes, "" when none is kept
    int line;          // a refusal's line
    uint32_t code_point;
  };
  const int KEPT = REPAIR_FILE_KEPT, REFUSED = REPAIR_FILE_REFUSED;
  const mend_case accented_names =
      accents ? mend_case{"utf8_names.csv", KEPT, REPAIR_MENDED, {REPAIR_MEND_UTF8}, 3, 3,
                          good_accented, 0, 0}
              : mend_case{"utf8_names.csv", REFUSED, REPAIR_UNMAPPABLE, {}, 3, 0, "", 1, 0xEB};
  const mend_case accented_lf =
      accents ? mend_case{"utf8_bom_lf.csv", KEPT, REPAIR_MENDED,
                          {REPAIR_MEND_UTF8, REPAIR_MEND_LINE_ENDS_LF}, 0, 3, good_accented, 0, 0}
              : mend_case{"utf8_bom_lf.csv", REFUSED, REPAIR_UNMAPPABLE, {}, 0, 0, "", 1, 0xEB};
  const mend_case cases[] = {
      {"lf_only.csv", KEPT, REPAIR_MENDED, {REPAIR_MEND_LINE_ENDS_LF}, 0, 3, good, 0, 0},
      {"cr_only.csv", KEPT, REPAIR_MENDED, {REPAIR_MEND_LINE_ENDS_CR}, 0, 3, good, 0, 0},
      {"blank_spaces.csv", KEPT, REPAIR_MENDED, {REPAIR_MEND_BLANK_LINE}, 0, 3, good, 0, 0},
      {"space_before_d.csv", KEPT, REPAIR_MENDED, {REPAIR_MEND_SPACE_BEFORE_D}, 0, 3, good, 0, 0},
      {"lower_d.csv", KEPT, REPAIR_MENDED, {REPAIR_MEND_LOWER_D}, 0, 3, good, 0, 0},
      {"semicolon.csv", KEPT, REPAIR_MENDED, {REPAIR_MEND_SEMICOLONS}, 0, 3, good, 0, 0},
      {"tab.csv", KEPT, REPAIR_MENDED, {REPAIR_MEND_TABS}, 0, 3, good, 0, 0},
      {"comma_space.csv", KEPT, REPAIR_MENDED, {REPAIR_MEND_COMMA_SPACE}, 0, 3, good, 0, 0},
      {"quoted.csv", KEPT, REPAIR_MENDED, {REPAIR_MEND_QUOTES}, 0, 3, good, 0, 0},
      {"export_semicolon_quoted.csv", KEPT, REPAIR_MENDED,
       {REPAIR_MEND_SEMICOLONS, REPAIR_MEND_QUOTES, REPAIR_MEND_BLANK_LINE}, 0, 3, good, 0, 0},
      {"combined.csv", KEPT, REPAIR_MENDED,
       {REPAIR_MEND_TABS, REPAIR_MEND_SPACE_BEFORE_D, REPAIR_MEND_LOWER_D,
        REPAIR_MEND_LINE_ENDS_LF},
       0, 3, good, 0, 0},
      {"utf16le_bom.csv", KEPT, REPAIR_MENDED, {REPAIR_MEND_UTF16LE}, 0, 3, good, 0, 0},
      {"utf16le.csv", KEPT, REPAIR_MENDED, {REPAIR_MEND_UTF16LE}, 0, 3, good, 0, 0},
      {"utf16be_bom.csv", KEPT, REPAIR_MENDED, {REPAIR_MEND_UTF16BE}, 0, 3, good, 0, 0},
      {"utf16be.csv", KEPT, REPAIR_MENDED, {REPAIR_MEND_UTF16BE}, 0, 3, good, 0, 0},
      accented_names,
      accented_lf,
      // No code page has the dart (U+1F3AF); a quoted name with a comma inside stays, and so
      // does a name with a comma in a file separated by ";".
      {"utf16_dart.csv", REFUSED, REPAIR_UNMAPPABLE, {}, 0, 0, "", 1, 0x1F3AF},
      {"quoted_comma.csv", REFUSED, REPAIR_QUOTED_FIELD, {}, 0, 0, "", 1, 0},
      {"semicolon_comma_name.csv", REFUSED, REPAIR_COMMA_IN_FIELD, {}, 0, 0, "", 1, 0},
  };
  const std::string out = out_folder("repair_out");
  const repair_run run = run_repair(folder, out, false);
  ASSERT_EQ(REPAIR_RUN_DONE, run.state);
  EXPECT_EQ(1, run.already_good);  // good.csv: not copied
  EXPECT_EQ(nullptr, find(run, "good.csv"));
  EXPECT_EQ(sizeof cases / sizeof cases[0], run.files.size());
  std::vector<std::string> kept;
  for (const mend_case &c : cases) {
    SCOPED_TRACE(c.file);
    const repair_file *f = find(run, c.file);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(c.state, f->state);
    EXPECT_EQ(c.outcome, f->mend.outcome);
    EXPECT_EQ(c.mends, mends_of(*f));
    EXPECT_EQ(c.legs_before, f->mend.legs_before);
    EXPECT_EQ(c.line, f->mend.line);
    EXPECT_EQ(c.code_point, f->mend.code_point);
    const std::string copy = out + "\\" + c.file;
    if (c.copy.empty()) {
      EXPECT_FALSE(exists(copy));
      continue;
    }
    kept.push_back(c.file);
    EXPECT_EQ(c.legs_after, f->legs_read_back);
    EXPECT_EQ(c.copy, read_all(copy));
  }
  EXPECT_EQ(static_cast<int>(kept.size()), repair_kept(run));
  EXPECT_EQ(kept.size(), entries_of(out).size());
  EXPECT_EQ(1, repair_exit_code(run));  // three files still give none
}

// The mend in the Japanese code page: a UTF-8 file's names come out as the code page's bytes,
// so the host shows them as written; elsewhere the first character it has not is named.
TEST_F(Repair, JapaneseNamesInUtf8AreConvertedOrTheirCharacterNamed) {
  const std::string good = originals.at("good.csv");
  const std::wstring names[2] = {L"\u5C71\u7530\u592A\u90CE", L"\u30A2\u30F3"};  // 山田太郎, アン
  std::string utf8[2], ansi[2];
  for (int i = 0; i < 2; ++i) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, names[i].data(), static_cast<int>(names[i].size()),
                                      nullptr, 0, nullptr, nullptr);
    utf8[i].assign(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, names[i].data(), static_cast<int>(names[i].size()), &utf8[i][0],
                        n, nullptr, nullptr);
  }
  const bool japanese = to_ansi(names[0], &ansi[0]) && to_ansi(names[1], &ansi[1]);
  const std::string matches = make_temp_folder("repair_japanese");
  write_bytes(matches + "\\yamada.csv",
              replace_all(replace_all(good, "Eve", utf8[0]), "Finn", utf8[1]));
  const std::string out = out_folder("repair_japanese_out");
  const repair_run run = run_repair(matches, out, false);
  ASSERT_EQ(1u, run.files.size());
  const repair_file &f = run.files[0];
  EXPECT_EQ(3, f.mend.legs_before);  // the legs were there, under garbled names
  if (japanese) {
    EXPECT_EQ(REPAIR_FILE_KEPT, f.state);
    EXPECT_EQ(replace_all(replace_all(good, "Eve", ansi[0]), "Finn", ansi[1]),
              read_all(out + "\\yamada.csv"));
    EXPECT_EQ(3, f.legs_read_back);
  } else {
    EXPECT_EQ(REPAIR_FILE_REFUSED, f.state);
    EXPECT_EQ(REPAIR_UNMAPPABLE, f.mend.outcome);
    EXPECT_EQ(0x5C71u, f.mend.code_point);
    EXPECT_EQ(1, f.mend.line);
    EXPECT_FALSE(exists(out + "\\yamada.csv"));
  }
}

// In Japanese (--lang ja, in the Japanese code page): what was mended, the legs, the next step.
TEST_F(Repair, JapaneseTextOfTheRepair) {
  if (GetACP() != 932) GTEST_SKIP() << "needs the Japanese code page";
  const std::string matches = make_temp_folder("repair_japanese_text");
  for (const char *name : {"lf_only.csv", "quoted_comma.csv"})
    write_bytes(matches + "\\" + name, originals.at(name));
  const std::string out = out_folder("repair_japanese_text_out");
  const program_run r = run_check_program({matches, "--lang", "ja", "--repair", out});
  EXPECT_EQ(1, r.exit_code) << r.err;
  const std::wstring parts[] = {
      L"LF \u3060\u3051\u3067\u7D42\u308F\u3063\u3066\u3044\u305F\u884C\u3092 CR LF "
      L"\u3067\u7D42\u308F\u308B\u3088\u3046\u306B\u3057\u307E\u3057\u305F (18 \u884C\u3001"
      L"1 \u884C\u76EE\u304B\u3089)\n",  // LF だけで終わっていた行を CR LF で終わるようにしました
      L"\u4FEE\u6B63\u524D 0\u3001\u4FEE\u6B63\u5F8C 3",  // 修正前 0、修正後 3
      L"\u6B21\u306E\u624B\u9806: ",  // 次の手順:
  };
  for (const std::wstring &part : parts) {
    std::string ansi;
    ASSERT_TRUE(to_ansi(part, &ansi));
    EXPECT_NE(std::string::npos, r.out.find(ansi)) << r.out;
  }
  EXPECT_EQ(std::string::npos, r.out.find("won legs")) << r.out;
}

// The repair folder may be anywhere but the match folder and inside it, however the path is
// written: in another case, with a trailing backslash, through "..", or deeper down. A sibling
// whose name begins with the match folder's is outside it.
TEST_F(Repair, TheRepairFolderIsNeverTheMatchFolderNorInsideIt) {
  std::string upper = folder;
  CharUpperBuffA(&upper[0], static_cast<DWORD>(upper.size()));
  const std::string leaf = folder.substr(folder.find_last_of('\\') + 1);
  const std::string inside[] = {
      folder,
      upper,
      folder + "\\",
      folder + "\\repaired",
      upper + "\\Repaired\\deeper",
      folder + "\\..\\" + leaf + "\\repaired",
      folder + "\\.",
  };
  for (const std::string &out : inside) {
    SCOPED_TRACE(out);
    const program_run r = run_check_program({folder, "--repair", out});
    EXPECT_EQ(2, r.exit_code);
    EXPECT_NE(std::string::npos, r.err.find("is the match folder or inside it")) << r.err;
    EXPECT_EQ("", r.out);
  }
  const std::string sibling = folder + "_repaired";
  const program_run r = run_check_program({folder, "--repair", sibling});
  EXPECT_EQ(1, r.exit_code) << r.err;
  EXPECT_TRUE(exists(sibling + "\\lf_only.csv"));
  support_remove_tree(sibling);
}

// The double-clicked run repairs into a folder beside its report that is new every time.
TEST_F(Repair, TheFolderBesideTheReportIsANewOne) {
  const std::string temp = make_temp_folder("repair_beside");
  const std::string page = temp + "\\x7r_ghost_report.html";
  write_bytes(page, "<html></html>");
  EXPECT_EQ(temp + "\\x7r_ghost_repaired", repair_folder_beside(page));
  ASSERT_TRUE(CreateDirectoryA((temp + "\\x7r_ghost_repaired").c_str(), nullptr));
  EXPECT_EQ(temp + "\\x7r_ghost_repaired (2)", repair_folder_beside(page));
  write_bytes(temp + "\\x7r_ghost_repaired (2)", "a file of that name");
  EXPECT_EQ(temp + "\\x7r_ghost_repaired (3)", repair_folder_beside(page));
}

// A file already in the repair folder stays as it is unless --force is given.
TEST_F(Repair, AFileInTheRepairFolderIsReplacedOnlyWithForce) {
  const std::string out = make_temp_folder("repair_existing");
  write_bytes(out + "\\lf_only.csv", "keep me");
  program_run r = run_check_program({folder, "--repair", out});
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ("keep me", read_all(out + "\\lf_only.csv"));
  EXPECT_NE(std::string::npos,
            r.out.find("not written: " + out + "\\lf_only.csv already exists; give --force to "
                       "replace it"))
      << r.out;
  EXPECT_TRUE(exists(out + "\\cr_only.csv"));  // the others are written all the same
  r = run_check_program({folder, "--repair", out, "--force"});
  EXPECT_EQ(originals.at("good.csv"), read_all(out + "\\lf_only.csv"));
  EXPECT_EQ(std::string::npos, r.out.find("already exists")) << r.out;
}

// What the user reads: per file what was mended and the legs before and after, the totals and
// the next step; the exit codes; the errors of the options and of the repair folder.
TEST_F(Repair, TheTextSaysWhatWasMendedAndTheNextStep) {
  const std::string out = out_folder("repair_text");
  const program_run r = run_check_program({folder, "--repair", out});
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ("", r.err);
  // The files come in the order the plug-in reads them, which is the platform's: each one's
  // block is looked for on its own; the head comes first and the totals and next step last.
  const std::string head = "Repairing the match files of " + folder + " into " + out + ":\n\n";
  EXPECT_EQ(head, r.out.substr(0, head.size()));
  const std::string blocks[] = {
      "\nlf_only.csv\n"
      "  lines that ended in LF alone made to end in CR LF (18 lines, from line 1)\n"
      "  won legs: 0 before, 3 after (read back from the copy)\n"
      "  repaired copy: " + out + "\\lf_only.csv\n",
      "\nexport_semicolon_quoted.csv\n"
      "  \";\" between the fields made plain commas (15 lines, from line 1)\n"
      "  double quotes around the fields removed (17 lines, from line 1)\n"
      "  spaces or tabs on the empty line after the header removed (line 2)\n"
      "  won legs: 0 before, 3 after (read back from the copy)\n",
      "\nquoted_comma.csv\n"
      "  not mended: line 1 has a field in double quotes with a comma or a double quote "
      "inside; without its quotes the plug-in would split it, so it is left to you\n"
      "  won legs: 0\n",
      "\nutf16_dart.csv\n  not mended: line 1 holds the character U+1F3AF, which the system's "
      "code page",
  };
  for (const std::string &block : blocks)
    EXPECT_NE(std::string::npos, r.out.find(block)) << "missing:\n" << block << "\nin:\n" << r.out;
  // 17 copies where the code page has the UTF-8 files' accented names, 15 where it has not
  // (then the one of them that gave no legs is not mended either; the other gave legs).
  const size_t kept = entries_of(out).size();
  EXPECT_TRUE(kept == 17 || kept == 15) << kept;
  const std::string tail =
      "\n\nRepaired copies written: " + std::to_string(kept) + ", in " + out + "\n"
      "Files that give no legs and were not mended: " + std::to_string(kept == 17 ? 3 : 4) + "\n"
      "Files that already give legs with readable names (not copied): 1\n\n"
      "Next step: copy the repaired files from " + out + " into the match folder " + folder +
      ", replacing the files of the same names there (keep the originals somewhere else if you "
      "may want them back). The check never copies them for you.\n";
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(tail, r.out.substr(r.out.size() - tail.size()));
  EXPECT_EQ(std::string::npos, r.out.find("good.csv")) << r.out;

  // A folder whose files all give legs: nothing to repair, no folder made.
  const std::string fine = make_temp_folder("repair_fine");
  write_bytes(fine + "\\good.csv", originals.at("good.csv"));
  const std::string fine_out = out_folder("repair_fine_out");
  const program_run all_good = run_check_program({fine, "--repair", fine_out});
  EXPECT_EQ(0, all_good.exit_code);
  EXPECT_NE(std::string::npos, all_good.out.find("already gives legs with readable names: nothing to repair")) << all_good.out;
  EXPECT_FALSE(exists(fine_out));

  struct error_case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::string a_file = fine + "\\good.csv";
  const error_case errors[] = {
      {{folder, "--force"}, "x7r_ghost_check: --force goes with --repair only\n"},
      {{folder, "--repair"}, "x7r_ghost_check: --repair needs the folder to write the repaired copies into\n"},
      {{folder, "--list", "--repair", out}, "x7r_ghost_check: --list and --repair can't be given together\n"},
      {{folder, "--repair", a_file},
       "x7r_ghost_check: " + a_file + " is a file, not a folder; give a folder for the repaired copies\n"},
      {{folder, "--repair", out + "\\no\\such"},
       "x7r_ghost_check: The repair folder " + out + "\\no\\such could not be made: the folder above it does not exist\n"},
  };
  for (const error_case &e : errors) {
    SCOPED_TRACE(e.args.back());
    const program_run bad = run_check_program(e.args);
    EXPECT_EQ(2, bad.exit_code);
    EXPECT_EQ(e.err, bad.err.substr(0, e.err.size()));
  }
}

// The page written beside a repair lists each kept copy with what was changed and its legs
// before and after; refused files are not in that list, and a page without a repair has none.
TEST_F(Repair, ThePageListsEachMendedFileWithWhatChanged) {
  const std::string out = out_folder("repair_page_out");
  const std::string pages = make_temp_folder("repair_page");
  const program_run r =
      run_check_program({folder, "--repair", out, "--html", pages + "\\page.html"});
  EXPECT_EQ(1, r.exit_code) << r.err;
  const std::string page = read_all(pages + "\\page.html");
  const size_t from = page.find("<h2 id=\"repairs\">Repaired copies</h2>");
  ASSERT_NE(std::string::npos, from) << page.substr(0, 2000);
  const std::string section = page.substr(from, page.find("</table>", from) - from);
  const std::string rows[] = {
      "<tr><td>lf_only.csv</td><td><ul style=\"margin:0;padding-left:1.2em\"><li>lines that ended in LF alone made to end in CR LF "
      "(18 lines, from line 1)</li></ul></td><td>0 / 3</td></tr>",
      "<tr><td>export_semicolon_quoted.csv</td><td><ul style=\"margin:0;padding-left:1.2em\"><li>&quot;;&quot; between the fields made "
      "plain commas (15 lines, from line 1)</li><li>double quotes around the fields removed (17 "
      "lines, from line 1)</li><li>spaces or tabs on the empty line after the header removed "
      "(line 2)</li></ul></td><td>0 / 3</td></tr>",
      "<p class=\"repairs\">These files gave no legs, or names the host would show garbled; their "
      "repaired copies are in " + out + ". Copy them into the match folder to use them.</p>",
  };
  for (const std::string &row : rows) EXPECT_NE(std::string::npos, section.find(row)) << section;
  EXPECT_EQ(static_cast<size_t>(repair_kept(run_repair(folder, out_folder("repair_page_count"), false))),
            [&] {
              size_t n = 0;
              for (size_t at = section.find("<tr><td>"); at != std::string::npos;
                   at = section.find("<tr><td>", at + 1))
                ++n;
              return n;
            }());
  EXPECT_EQ(std::string::npos, section.find("quoted_comma.csv"));
  EXPECT_EQ(std::string::npos, section.find("good.csv"));

  const program_run plain = run_check_program({folder, "--html", pages + "\\plain.html"});
  EXPECT_EQ(std::string::npos, read_all(pages + "\\plain.html").find("id=\"repairs\""));
  EXPECT_EQ(0, plain.exit_code);
}

// ---- Every write, and every read of the originals and of the copies, failed in turn ----

enum fault_point { FP_CREATE, FP_WRITE, FP_CLOSE, FP_DELETE, FP_MKDIR, FP_ATTRIBUTES, FP_OPEN_READ,
                   FP_SIZE, FP_READ, FP_COUNT };
const char *const kPointNames[FP_COUNT] = {"CreateFileA (write)", "WriteFile", "CloseHandle (write)",
                                           "DeleteFileA", "CreateDirectoryA", "GetFileAttributesA",
                                           "CreateFileA (read)", "GetFileSize", "ReadFile"};

struct fault_state {
  repair_file_calls writes;
  match_file_calls reads;
  int point;
  long nth;
  long calls[FP_COUNT];
  long failed;
  std::map<HANDLE, std::string> opened;  // what each handle of the reads was opened on
  std::string failed_target;             // the path the failed call was about
};
fault_state g_fault;

bool fails(int point, const std::string &target) {
  const long n = ++g_fault.calls[point];
  if (point != g_fault.point || n != g_fault.nth) return false;
  ++g_fault.failed;
  g_fault.failed_target = target;
  return true;
}

std::string opened_on(HANDLE h) {
  auto it = g_fault.opened.find(h);
  return it == g_fault.opened.end() ? std::string() : it->second;
}

HANDLE WINAPI f_create(LPCSTR p, DWORD a, DWORD s, LPSECURITY_ATTRIBUTES sa, DWORD d, DWORD fl, HANDLE t) {
  if (fails(FP_CREATE, p)) { SetLastError(ERROR_ACCESS_DENIED); return INVALID_HANDLE_VALUE; }
  return g_fault.writes.create_file(p, a, s, sa, d, fl, t);
}
BOOL WINAPI f_write(HANDLE h, LPCVOID b, DWORD n, LPDWORD w, LPOVERLAPPED o) {
  if (fails(FP_WRITE, "")) {
    // A full disk: half of it written, then the failure.
    DWORD half = 0;
    g_fault.writes.write_file(h, b, n / 2, &half, o);
    *w = 0;
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  return g_fault.writes.write_file(h, b, n, w, o);
}
BOOL WINAPI f_close(HANDLE h) {
  const BOOL ok = g_fault.writes.close_handle(h);
  if (fails(FP_CLOSE, "")) { SetLastError(ERROR_DISK_FULL); return FALSE; }
  return ok;
}
BOOL WINAPI f_delete(LPCSTR p) {
  if (fails(FP_DELETE, p)) { SetLastError(ERROR_ACCESS_DENIED); return FALSE; }
  return g_fault.writes.delete_file(p);
}
BOOL WINAPI f_mkdir(LPCSTR p, LPSECURITY_ATTRIBUTES sa) {
  if (fails(FP_MKDIR, p)) { SetLastError(ERROR_ACCESS_DENIED); return FALSE; }
  return g_fault.writes.create_directory(p, sa);
}
DWORD WINAPI f_attributes(LPCSTR p) {
  if (fails(FP_ATTRIBUTES, p)) { SetLastError(ERROR_ACCESS_DENIED); return INVALID_FILE_ATTRIBUTES; }
  return g_fault.writes.file_attributes(p);
}
HANDLE WINAPI f_open_read(LPCSTR p, DWORD a, DWORD s, LPSECURITY_ATTRIBUTES sa, DWORD d, DWORD fl, HANDLE t) {
  // The originals are opened for reading only, whatever fails.
  EXPECT_EQ(static_cast<DWORD>(GENERIC_READ), a) << p;
  if (fails(FP_OPEN_READ, p)) { SetLastError(ERROR_SHARING_VIOLATION); return INVALID_HANDLE_VALUE; }
  HANDLE h = g_fault.reads.create_file(p, a, s, sa, d, fl, t);
  if (h != INVALID_HANDLE_VALUE) g_fault.opened[h] = p;
  return h;
}
DWORD WINAPI f_size(HANDLE h, LPDWORD high) {
  if (fails(FP_SIZE, opened_on(h))) { SetLastError(ERROR_INVALID_HANDLE); return INVALID_FILE_SIZE; }
  return g_fault.reads.file_size(h, high);
}
BOOL WINAPI f_read(HANDLE h, LPVOID b, DWORD n, LPDWORD got, LPOVERLAPPED o) {
  if (fails(FP_READ, opened_on(h))) { *got = 0; SetLastError(ERROR_READ_FAULT); return FALSE; }
  return g_fault.reads.read_file(h, b, n, got, o);
}

void install_faults(int point, long nth) {
  repair_set_file_calls(nullptr);
  match_set_file_calls(nullptr);
  g_fault.writes = repair_get_file_calls();
  g_fault.reads = match_get_file_calls();
  g_fault.point = point;
  g_fault.nth = nth;
  std::memset(g_fault.calls, 0, sizeof g_fault.calls);
  g_fault.failed = 0;
  g_fault.opened.clear();
  g_fault.failed_target.clear();
  const repair_file_calls writes = {f_create, f_write, f_close, f_delete, f_mkdir, f_attributes};
  match_file_calls reads = match_get_file_calls();
  reads.create_file = f_open_read;
  reads.file_size = f_size;
  reads.read_file = f_read;
  repair_set_file_calls(&writes);
  match_set_file_calls(&reads);
}

void remove_faults() {
  repair_set_file_calls(nullptr);
  match_set_file_calls(nullptr);
}

// Whatever call fails: the originals stay (the fixture's check), every file in the repair
// folder is a copy the run kept and gives legs when read again, every other file keeps a
// reason, and a failed write makes the exit code 2.
TEST_F(Repair, EveryFailedCallLeavesOnlyKeptCopiesThatGiveLegs) {
  // A few files of the fixtures: two mended, one refused, one good.
  const std::string matches = make_temp_folder("repair_fault_matches");
  for (const char *name : {"lf_only.csv", "utf16le_bom.csv", "quoted_comma.csv", "good.csv",
                           "semicolon.csv"})
    write_bytes(matches + "\\" + name, originals.at(name));
  folder_report report;
  build_folder_report(matches.c_str(), &report);
  // The calls of a run that fails nothing, counted.
  const std::string counted = out_folder("repair_counted");
  install_faults(-1, 0);
  repair_run clean;
  repair_folder(report, counted.c_str(), false, repair_system_code_page(), &clean);
  long calls[FP_COUNT];
  std::memcpy(calls, g_fault.calls, sizeof calls);
  remove_faults();
  ASSERT_EQ(3, repair_kept(clean));
  for (int point : {FP_CREATE, FP_WRITE, FP_CLOSE, FP_MKDIR, FP_ATTRIBUTES, FP_OPEN_READ,
                    FP_SIZE, FP_READ})
    EXPECT_GT(calls[point], 0) << kPointNames[point];

  int runs = 0;
  for (int point = 0; point < FP_COUNT; ++point) {
    for (long nth = 1; nth <= calls[point]; ++nth) {
      SCOPED_TRACE(std::string(kPointNames[point]) + " call " + std::to_string(nth));
      const std::string out = out_folder("repair_faults");
      install_faults(point, nth);
      repair_run run;
      repair_folder(report, out.c_str(), false, repair_system_code_page(), &run);
      const long failed = g_fault.failed;
      const std::string failed_target = g_fault.failed_target;
      remove_faults();
      ++runs;
      EXPECT_EQ(1, failed);
      for (const std::string &name : listed_csv_files(matches))
        ASSERT_EQ(originals.at(name), read_all(matches + "\\" + name)) << name;
      int kept = 0;
      bool write_failed = false;
      for (const repair_file &f : run.files) {
        const std::string copy = out + "\\" + f.name;
        if (f.state == REPAIR_FILE_WRITE_FAILED) write_failed = true;
        if (f.state != REPAIR_FILE_KEPT) {
          EXPECT_FALSE(exists(copy)) << f.name;
          EXPECT_NE("", repair_outcome_text(f, run, text_language_english)) << f.name;
          continue;
        }
        ++kept;
        EXPECT_EQ(f.mend.text, read_all(copy)) << f.name;
        EXPECT_GT(repair_count_legs(f.mend.text.data(), f.mend.text.size()), 0);
      }
      EXPECT_EQ(static_cast<size_t>(kept), entries_of(out).size());
      // A copy whose reading back failed is not kept, though its text was good.
      const std::string copies = out + "\\";
      if (failed_target.compare(0, copies.size(), copies) == 0 && point >= FP_OPEN_READ) {
        const repair_file *f = find(run, failed_target.substr(copies.size()));
        ASSERT_NE(nullptr, f) << failed_target;
        EXPECT_EQ(REPAIR_FILE_NOT_KEPT, f->state);
      }
      EXPECT_LE(kept, repair_kept(clean));
      if (run.state == REPAIR_RUN_DONE && kept < repair_kept(clean)) {
        EXPECT_NE(0, repair_exit_code(run));
      }
      if (write_failed) {
        EXPECT_EQ(2, repair_exit_code(run));
      }
      support_remove_tree(out);
    }
  }
  EXPECT_GT(runs, 30);
}

// ---- The mend's promises over the fuzz corpora and generated files ----

std::vector<std::string> corpus_texts() {
  std::vector<std::string> texts;
  for (const char *corpus : {"parser", "repair"}) {
    const std::string dir = program_folder() + "\\repair_corpora\\" + corpus;
    for (const std::string &name : entries_of(dir))
      if (name != ".gitattributes") texts.push_back(read_all(dir + "\\" + name));
  }
  return texts;
}

struct damage {
  int separator;  // 0 ",", 1 ";", 2 tab, 3 ", "
  bool quotes, lower_d, space_before_d, blank_spaces;
  int ends;      // 0 CR LF, 1 LF, 2 CR
  int encoding;  // 0 ANSI, 1 UTF-8, 2 UTF-8 with its mark, 3 UTF-16LE with its mark, 4 UTF-16BE
};

std::string recode(const std::string &ansi, int encoding) {
  if (encoding == 0) return ansi;
  const int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), &wide[0], n);
  std::string out;
  if (encoding <= 2) {
    if (encoding == 2) out = "\xEF\xBB\xBF";
    const int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(m), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, &utf8[0], m, nullptr, nullptr);
    return out + utf8;
  }
  const bool big = encoding == 4;
  out = big ? "\xFE\xFF" : "\xFF\xFE";
  for (wchar_t c : wide) {
    const char hi = static_cast<char>((c >> 8) & 0xFF), lo = static_cast<char>(c & 0xFF);
    out += big ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

// A match file as lines of fields, written out with the damage an editor or a spreadsheet
// does to it.
std::string write_match(const std::vector<std::vector<std::string>> &lines, const damage &d) {
  const char *const separators[] = {",", ";", "\t", ", "};
  const char *const ends[] = {"\r\n", "\n", "\r"};
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line;
    if (lines[i].empty() && i == 1 && d.blank_spaces) line = " \t ";
    for (size_t k = 0; k < lines[i].size(); ++k) {
      if (k) line += separators[d.separator];
      std::string field = lines[i][k];
      if (field == "D") field = std::string(d.space_before_d ? "  " : "") + (d.lower_d ? "d" : "D");
      line += d.quotes ? "\"" + field + "\"" : field;
    }
    text += line + ends[d.ends];
  }
  return recode(text, d.encoding);
}

std::vector<std::vector<std::string>> random_match(std::mt19937 *rng) {
  static const wchar_t *const pool[] = {L"Ann", L"Bob Hart", L"Zo\u00EB", L"J\u00FCrgen",
                                        L"\u00D8yvind", L"\u5C71\u7530", L"Kim"};
  std::vector<std::string> names;
  for (const wchar_t *n : pool) {
    std::string ansi;
    if (to_ansi(n, &ansi)) names.push_back(ansi);
  }
  auto pick = [&](int n) { return static_cast<int>((*rng)() % static_cast<unsigned>(n)); };
  std::vector<std::vector<std::string>> lines = {
      {"Game", names[pick(static_cast<int>(names.size()))], "",
       names[pick(static_cast<int>(names.size()))]},
      {}};
  const int legs = 1 + pick(3);
  for (int l = 0; l < legs; ++l) {
    const int start = pick(2) ? 501 : 301;
    lines.push_back({"", std::to_string(start), std::to_string(start)});
    int left[2] = {start, start};
    const int winner = pick(2);
    for (int round = 1;; ++round) {
      std::string score[2];
      bool done = false;
      for (int p = 0; p < 2; ++p) {
        int s = 20 + pick(161);
        if (p == winner && left[p] <= 170) {
          score[p] = "(" + std::to_string(left[p]) + ")";
          left[p] = 0;
          done = true;
          break;
        }
        if (s >= left[p]) s = left[p] / 2;
        left[p] -= s;
        score[p] = std::to_string(s);
      }
      lines.push_back({std::to_string(round), score[0], std::to_string(left[0]), score[1],
                       std::to_string(left[1])});
      if (done || round == 60) break;
    }
    lines.push_back({"D"});
  }
  return lines;
}

std::vector<match_record> legs_of(const std::string &text) { return repair_properties::legs_of(text); }

TEST_F(Repair, PromisesHoldOverTheFuzzCorporaAndGeneratedFiles) {
  const repair_code_page code_page = repair_system_code_page();
  const std::vector<std::string> corpus = corpus_texts();
  ASSERT_GT(corpus.size(), 40u);
  for (size_t i = 0; i < corpus.size(); ++i) {
    const char *broken = repair_properties::broken_promise(corpus[i], code_page);
    EXPECT_EQ(nullptr, broken) << "corpus file " << i << ": " << (broken ? broken : "");
  }

  std::mt19937 rng(19);
  int mended = 0;
  for (int i = 0; i < 400; ++i) {
    const std::vector<std::vector<std::string>> lines = random_match(&rng);
    damage d;
    d.separator = static_cast<int>(rng() % 4);
    d.quotes = rng() % 3 == 0;
    d.lower_d = rng() % 3 == 0;
    d.space_before_d = rng() % 3 == 0;
    d.blank_spaces = rng() % 3 == 0;
    d.ends = static_cast<int>(rng() % 3);
    d.encoding = static_cast<int>(rng() % 5);
    const std::string clean = write_match(lines, damage{0, false, false, false, false, 0, 0});
    const std::string damaged = write_match(lines, d);
    const std::vector<match_record> want = legs_of(clean);
    ASSERT_FALSE(want.empty());
    SCOPED_TRACE("generated file " + std::to_string(i));
    EXPECT_EQ(nullptr, repair_properties::broken_promise(damaged, code_page));
    // The damage is undone: the copy gives the clean file's legs, names and all.
    repair_result r;
    repair_match_text(damaged.data(), damaged.size(), code_page, &r);
    const std::string &repaired = r.outcome == REPAIR_MENDED ? r.text : damaged;
    const std::vector<match_record> got = legs_of(repaired);
    ASSERT_EQ(want.size(), got.size()) << r.outcome;
    for (size_t k = 0; k < want.size(); ++k)
      EXPECT_EQ(0, std::memcmp(&want[k], &got[k], sizeof want[k])) << "leg " << k;
    if (r.outcome == REPAIR_MENDED) ++mended;
    // A file that gives legs, with what the mend would change standing beside them (a leg
    // written with the damage after the clean ones, quoted names the reader takes as they
    // are): it stays as it is, and keeps every leg.
    if (d.encoding == 0) {
      std::vector<std::vector<std::string>> tail(lines.begin() + 2, lines.end());
      tail.insert(tail.begin(), {"x"});  // write_match's line 1 is the header's empty line
      tail.insert(tail.begin(), {"x"});
      damage tail_damage = d;
      tail_damage.blank_spaces = false;
      std::string damaged_tail = write_match(tail, tail_damage);
      damaged_tail = damaged_tail.substr(damaged_tail.find_first_of("\r\n") + 1);
      const std::string partial = clean + damaged_tail;
      std::vector<std::vector<std::string>> quoted_names = lines;
      quoted_names[0][1] = "\"" + quoted_names[0][1] + "\"";
      quoted_names[0][3] = "\"" + quoted_names[0][3] + "\"";
      for (const std::string &given : {partial, write_match(quoted_names, damage{})}) {
        ASSERT_FALSE(legs_of(given).empty());
        EXPECT_EQ(nullptr, repair_properties::broken_promise(given, code_page));
        repair_result left;
        repair_match_text(given.data(), given.size(), code_page, &left);
        EXPECT_EQ(REPAIR_NOT_NEEDED, left.outcome);
      }
    }
    // Any byte changed, dropped or doubled: the promises still hold.
    for (int m = 0; m < 3; ++m) {
      std::string mutated = damaged;
      const size_t at = rng() % mutated.size();
      switch (rng() % 3) {
        case 0: mutated[at] = static_cast<char>(rng() % 256); break;
        case 1: mutated.erase(at, 1); break;
        default: mutated.insert(at, 1, mutated[at]);
      }
      const char *broken = repair_properties::broken_promise(mutated, code_page);
      EXPECT_EQ(nullptr, broken) << (broken ? broken : "");
    }
  }
  EXPECT_GT(mended, 250);
}
}  // namespace
