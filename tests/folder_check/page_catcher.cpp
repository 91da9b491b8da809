// A stand-in web browser for the double-click test: registered for .html pages while the test
// runs, it writes the path it was asked to open into opened_page.txt beside itself, and ends.
#include <windows.h>

#include <cstring>

int main(int argc, char **argv) {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return 1;
  char *slash = std::strrchr(path, '\\');
  if (!slash || static_cast<size_t>(slash - path) + 17 >= sizeof path) return 1;
  std::strcpy(slash + 1, "opened_page.txt");
  HANDLE out = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
  if (out == INVALID_HANDLE_VALUE) return 1;
  DWORD wrote = 0;
  const char *page = argc > 1 ? argv[1] : "";
  WriteFile(out, page, static_cast<DWORD>(std::strlen(page)), &wrote, nullptr);
  CloseHandle(out);
  return 0;
}
