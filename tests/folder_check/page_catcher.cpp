// A stand-in web browser for the double-click test: registered for .html pages while the test
// runs, it writes the path it was asked to open into x7r_opened_page.txt in the user's temporary
// folder (one for each Wine prefix, so runs of the tests side by side keep apart), and ends.
#include <windows.h>

#include <cstring>

int main(int argc, char **argv) {
  char path[MAX_PATH];
  const char name[] = "x7r_opened_page.txt";
  DWORD n = GetTempPathA(sizeof path, path);
  if (n == 0 || n + sizeof name > sizeof path) return 1;
  std::strcpy(path + n, name);
  HANDLE out = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
  if (out == INVALID_HANDLE_VALUE) return 1;
  DWORD wrote = 0;
  const char *page = argc > 1 ? argv[1] : "";
  WriteFile(out, page, static_cast<DWORD>(std::strlen(page)), &wrote, nullptr);
  CloseHandle(out);
  return 0;
}
