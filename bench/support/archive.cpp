/*
 * Plays simulated darts matches from one random stream and writes each as a CSV file, building the
 * whole text of a file in memory first. generate_archive picks two players and their skills, and
 * write_leg then alternates their visits, asking checks_out before visit_score, until one
 * finishes. The generator state is passed by pointer through all of these, so adding, dropping or
 * reordering a single draw changes what is generated after it. The folder helpers prepare an empty
 * temporary folder and delete it again.
 */
#include "bench/support/archive.h"

#include <windows.h>

#include <cstdio>
#include <vector>

namespace {
const char *const kFirstNames[] = {
    "Adam",  "Bert",  "Carl",  "Dana",  "Emil",  "Finn",  "Gary",  "Hana",  "Ivan",  "Jack",
    "Kate",  "Liam",  "Mona",  "Nils",  "Olga",  "Pete",  "Rosa",  "Sven",  "Tara",  "Udo",
    "Vera",  "Walt",  "Yuki",  "Zoe"};
const char *const kLastNames[] = {
    "Abbott", "Baker",  "Carter", "Dawson", "Ellis",  "Fisher", "Graham", "Hughes",
    "Irwin",  "Jensen", "Keller", "Lowe",   "Morgan", "Nolan",  "Owens",  "Price",
    "Quinn",  "Reed"};
const int kFirstCount = sizeof kFirstNames / sizeof kFirstNames[0];
const int kLastCount = sizeof kLastNames / sizeof kLastNames[0];
const char *const kEvents[] = {"Club Night", "League Week", "Open Cup", "Practice",
                               "County Final", "Friday Doubles"};

struct rng {
  uint64_t state;
};

uint32_t next(rng *r) {  // splitmix64, low 32 bits
  uint64_t z = (r->state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>(z ^ (z >> 31));
}

int below(rng *r, int n) { return static_cast<int>(next(r) % static_cast<uint32_t>(n)); }

// One visit of three darts for a player of the given skill (average per visit).
int visit_score(rng *r, int skill) {
  // Two draws spread the score up to 50 either side of skill. With the skills of 40 to 99 used
  // here that is -10 to 149, so a 180 comes only from the 1-in-40 draw below.
  int s = skill + below(r, 61) - 30 + below(r, 41) - 20;
  if (below(r, 40) == 0) s = 180;
  if (s < 0) s = below(r, 20);
  if (s > 180) s = 180;
  return s;
}

// Whether a player finishes from `remaining` this visit.
bool checks_out(rng *r, int remaining, int skill) {
  if (remaining > 170 || remaining < 2) return false;
  static const int kImpossible[] = {159, 162, 163, 165, 166, 168, 169};
  for (int x : kImpossible)
    if (remaining == x) return false;
  // A percentage in integer arithmetic: 32 left at skill 80 gives 45 + 5 = 50, while 120 left at
  // skill 40 gives 8 - 5 = 3.
  int chance = remaining <= 40 ? 45 : remaining <= 100 ? 20 : 8;
  chance += (skill - 60) / 4;
  return below(r, 100) < chance;
}

void append(std::string *out, const char *format, ...) __attribute__((format(printf, 2, 3)));
void append(std::string *out, const char *format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // vsnprintf returns the full length wanted even when the text was cut, so at most the 255
  // characters really in buffer are appended.
  if (n > 0) out->append(buffer, static_cast<size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
}

// Plays one leg, writes its round lines and its leg-end line; returns the winner (0 or 1).
int write_leg(rng *r, std::string *out, int start, const int skill[2]) {
  int remaining[2] = {start, start};
  int first = below(r, 2);
  for (int round = 1; round <= 100; ++round) {
    std::string field[2] = {"-", "-"};
    int winner = -1;
    for (int k = 0; k < 2 && winner < 0; ++k) {
      int p = (first + k) % 2;
      if (checks_out(r, remaining[p], skill[p])) {
        field[p] = "(" + std::to_string(remaining[p]) + ")";
        remaining[p] = 0;
        winner = p;
        break;
      }
      int s = visit_score(r, skill[p]);
      // A score must leave at least 2: from 40, a 38 stands but a 39 counts as zero. Reaching 0 is
      // left to checks_out.
      if (s > remaining[p] - 2) s = 0;  // bust: nothing scored
      remaining[p] -= s;
      field[p] = std::to_string(s);
    }
    append(out, "%d,%s,%d,%s,%d\r\n", round, field[0].c_str(), remaining[0], field[1].c_str(),
           remaining[1]);
    if (winner >= 0) {
      out->append("D\r\n");
      return winner;
    }
  }
  // A leg that long is practically never generated; end it as won by player 1 anyway.
  append(out, "101,(%d),0,-,%d\r\n", remaining[0], remaining[1]);
  out->append("D\r\n");
  return 0;
}

int write_file(const std::string &path, const std::string &text) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 0;
  DWORD wrote = 0;
  BOOL ok = WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr);
  CloseHandle(f);
  return ok && wrote == text.size();
}
}  // namespace

int archive_player_count() { return kFirstCount * kLastCount; }

std::string archive_player_name(int i) {
  return std::string(kFirstNames[i % kFirstCount]) + " " + kLastNames[(i / kFirstCount) % kLastCount];
}

int32_t generate_archive(const char *folder, int legs, int files, uint32_t seed,
                         archive_stats *stats) {
  archive_stats local = {};
  rng r = {seed * 0x2545F4914F6CDD1Dull + 1};
  if (files < 1) files = 1;
  int ok = 1;
  std::string text;
  for (int f = 0; f < files; ++f) {
    int legs_here = legs / files + (f < legs % files ? 1 : 0);
    int a = below(&r, archive_player_count());
    // The offset of 1 to 431 in a pool of 432 names wraps round but never lands on a again, so the
    // two players differ.
    int b = (a + 1 + below(&r, archive_player_count() - 1)) % archive_player_count();
    int skill[2] = {40 + below(&r, 60), 40 + below(&r, 60)};
    text.clear();
    append(&text, "%s,%s,,%s\r\n", kEvents[below(&r, 6)], archive_player_name(a).c_str(),
           archive_player_name(b).c_str());
    append(&text, "Best of %d legs,%d-%02d-%02d\r\n\r\n", legs_here, 2020 + below(&r, 6),
           1 + below(&r, 12), 1 + below(&r, 28));
    int start = 0;
    for (int l = 0; l < legs_here; ++l) {
      int pick = below(&r, 10);
      int want = pick == 0 ? 301 : pick == 1 ? 701 : 501;
      // The start score is written before the first leg and again only when it changes; a leg
      // without such a line keeps the previous one.
      if (l == 0 || (below(&r, 4) == 0 && want != start)) {
        start = want;
        append(&text, below(&r, 2) ? ",%d,%d\r\n" : ",*%d,%d\r\n", start, start);
      }
      write_leg(&r, &text, start, skill);
      if (start == 301) ++local.legs_301;
      else if (start == 701) ++local.legs_701;
      else ++local.legs_501;
      ++local.legs;
    }
    char name[32];
    snprintf(name, sizeof name, "match_%05d.csv", f);
    // A failed write does not stop the loop: the totals still count this file, and only the return
    // value tells of the failure.
    if (!write_file(std::string(folder) + "\\" + name, text)) ok = 0;
    ++local.files;
    local.bytes += static_cast<int64_t>(text.size());
  }
  if (stats) *stats = local;
  return ok;
}

std::string make_temp_folder(const char *name) {
  char temp[MAX_PATH];
  DWORD n = GetTempPathA(sizeof temp, temp);
  if (n == 0 || n >= sizeof temp) return "";
  std::string folder = std::string(temp) + name;
  // Leftovers go first, because CreateDirectoryA fails on a folder that exists. A subfolder inside
  // would survive this and make the function return an empty string.
  remove_folder(folder);
  if (!CreateDirectoryA(folder.c_str(), nullptr)) return "";
  return folder;
}

void remove_folder(const std::string &folder) {
  WIN32_FIND_DATAA entry;
  HANDLE listing = FindFirstFileA((folder + "\\*").c_str(), &entry);
  if (listing != INVALID_HANDLE_VALUE) {
    do {
      if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        DeleteFileA((folder + "\\" + entry.cFileName).c_str());
    } while (FindNextFileA(listing, &entry));
    // Closed before the folder is removed, since an open search handle can keep it in use.
    FindClose(listing);
  }
  RemoveDirectoryA(folder.c_str());
}
