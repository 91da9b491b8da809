// Prints the version resource of a module as Windows reads it for the file's properties:
//   fixed=<FILEVERSION> product=<PRODUCTVERSION> FileVersion=<text> ProductVersion=<text>
// one per line. Exit code 1 when the module has no version resource.
#include <windows.h>

#include <cstdio>
#include <vector>

namespace {
// Searches only the string table keyed 040904B0, so a module that keeps its strings under another
// language and code page returns false with nothing printed.
bool print_string(const std::vector<char> &data, const char *name) {
  char key[128];
  std::snprintf(key, sizeof key, "\\StringFileInfo\\040904B0\\%s", name);
  char *value = nullptr;
  UINT length = 0;
  // VerQueryValueA hands back a pointer into data, not a copy, so value is good only while the
  // buffer lives.
  if (!VerQueryValueA(data.data(), key, reinterpret_cast<void **>(&value), &length) || !value)
    return false;
  std::printf("%s=%s\n", name, value);
  return true;
}
}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: version_probe MODULE\n");
    return 2;
  }
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(argv[1], &ignored);
  if (size == 0) {
    std::fprintf(stderr, "version_probe: no version resource in %s\n", argv[1]);
    return 1;
  }
  std::vector<char> data(size);
  if (!GetFileVersionInfoA(argv[1], 0, size, data.data())) {
    std::fprintf(stderr, "version_probe: cannot read the version resource of %s\n", argv[1]);
    return 1;
  }
  VS_FIXEDFILEINFO *fixed = nullptr;
  UINT length = 0;
  // The path "\" asks for the root block, the fixed version numbers. The length test keeps the
  // fields from being read out of a block shorter than the structure.
  if (!VerQueryValueA(data.data(), "\\", reinterpret_cast<void **>(&fixed), &length) || !fixed ||
      length < sizeof *fixed) {
    std::fprintf(stderr, "version_probe: no fixed version block in %s\n", argv[1]);
    return 1;
  }
  // Each DWORD packs two 16-bit parts, high word first: MS 0x00010002 with LS 0x00030004 prints
  // 1.2.3.4.
  std::printf("fixed=%u.%u.%u.%u\n", unsigned(HIWORD(fixed->dwFileVersionMS)),
              unsigned(LOWORD(fixed->dwFileVersionMS)), unsigned(HIWORD(fixed->dwFileVersionLS)),
              unsigned(LOWORD(fixed->dwFileVersionLS)));
  std::printf("product=%u.%u.%u.%u\n", unsigned(HIWORD(fixed->dwProductVersionMS)),
              unsigned(LOWORD(fixed->dwProductVersionMS)), unsigned(HIWORD(fixed->dwProductVersionLS)),
              unsigned(LOWORD(fixed->dwProductVersionLS)));
  bool ok = print_string(data, "FileVersion");
  // The call stands left of && so that ProductVersion is printed even when FileVersion was
  // missing.
  ok = print_string(data, "ProductVersion") && ok;
  return ok ? 0 : 1;
}
