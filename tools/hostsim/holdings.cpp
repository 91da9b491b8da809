#include "tools/hostsim/holdings.h"

#include <objbase.h>
#include <shlobj.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {
// ---- the ledger ----

struct ledger {
  CRITICAL_SECTION lock;
  bool ready;
  std::map<ULONG_PTR, long> items[HOLDING_KINDS];  // keyed kinds: handle or address -> bytes
  long net[HOLDING_KINDS];                         // counted kinds: given minus given back
  long taken[HOLDING_KINDS];
  long dialogs_open;                               // modal dialogs inside their call
  HCURSOR found_cursor;                            // the cursor before the module changed it
  bool cursor_changed;
  long cursor_hidden;                              // ShowCursor(FALSE) minus ShowCursor(TRUE)
};
ledger g_ledger;

struct lock_ledger {
  lock_ledger() { EnterCriticalSection(&g_ledger.lock); }
  ~lock_ledger() { LeaveCriticalSection(&g_ledger.lock); }
};

void take(holding_kind kind, const void *what, long bytes = 0) {
  if (!what) return;
  lock_ledger l;
  g_ledger.items[kind][reinterpret_cast<ULONG_PTR>(what)] = bytes;
  ++g_ledger.taken[kind];
}

void give_back(holding_kind kind, const void *what) {
  if (!what) return;
  lock_ledger l;
  g_ledger.items[kind].erase(reinterpret_cast<ULONG_PTR>(what));
}

void count(holding_kind kind, long change) {
  lock_ledger l;
  g_ledger.net[kind] += change;
  if (change > 0) ++g_ledger.taken[kind];
}

// A block that moved: the old one is given back, the new one taken; a failed move keeps the old.
void moved(const void *from, const void *to, long bytes) {
  if (!to) return;
  lock_ledger l;
  std::map<ULONG_PTR, long> &blocks = g_ledger.items[HOLDING_HEAP_BLOCKS];
  const bool known = from && blocks.erase(reinterpret_cast<ULONG_PTR>(from)) > 0;
  blocks[reinterpret_cast<ULONG_PTR>(to)] = bytes;
  if (!known) ++g_ledger.taken[HOLDING_HEAP_BLOCKS];
}

// ---- the counters: each calls the function the module was given, then notes the result ----

#define REAL(name) real_##name
#define DECLARE_REAL(name) decltype(&::name) REAL(name)

// Heaps.
DECLARE_REAL(LocalAlloc);
DECLARE_REAL(LocalReAlloc);
DECLARE_REAL(LocalFree);
DECLARE_REAL(GlobalAlloc);
DECLARE_REAL(GlobalReAlloc);
DECLARE_REAL(GlobalFree);
DECLARE_REAL(HeapAlloc);
DECLARE_REAL(HeapReAlloc);
DECLARE_REAL(HeapFree);
void *(__cdecl *REAL(malloc))(size_t);
void *(__cdecl *REAL(calloc))(size_t, size_t);
void *(__cdecl *REAL(realloc))(void *, size_t);
void(__cdecl *REAL(free))(void *);
char *(__cdecl *REAL(_strdup))(const char *);

HLOCAL WINAPI counted_LocalAlloc(UINT flags, SIZE_T n) {
  HLOCAL p = REAL(LocalAlloc)(flags, n);
  take(HOLDING_HEAP_BLOCKS, p, static_cast<long>(n));
  return p;
}
HLOCAL WINAPI counted_LocalReAlloc(HLOCAL h, SIZE_T n, UINT flags) {
  HLOCAL p = REAL(LocalReAlloc)(h, n, flags);
  moved(h, p, static_cast<long>(n));
  return p;
}
HLOCAL WINAPI counted_LocalFree(HLOCAL h) {
  HLOCAL r = REAL(LocalFree)(h);
  if (!r) give_back(HOLDING_HEAP_BLOCKS, h);
  return r;
}
HGLOBAL WINAPI counted_GlobalAlloc(UINT flags, SIZE_T n) {
  HGLOBAL p = REAL(GlobalAlloc)(flags, n);
  take(HOLDING_HEAP_BLOCKS, p, static_cast<long>(n));
  return p;
}
HGLOBAL WINAPI counted_GlobalReAlloc(HGLOBAL h, SIZE_T n, UINT flags) {
  HGLOBAL p = REAL(GlobalReAlloc)(h, n, flags);
  moved(h, p, static_cast<long>(n));
  return p;
}
HGLOBAL WINAPI counted_GlobalFree(HGLOBAL h) {
  HGLOBAL r = REAL(GlobalFree)(h);
  if (!r) give_back(HOLDING_HEAP_BLOCKS, h);
  return r;
}
LPVOID WINAPI counted_HeapAlloc(HANDLE heap, DWORD flags, SIZE_T n) {
  LPVOID p = REAL(HeapAlloc)(heap, flags, n);
  take(HOLDING_HEAP_BLOCKS, p, static_cast<long>(n));
  return p;
}
LPVOID WINAPI counted_HeapReAlloc(HANDLE heap, DWORD flags, LPVOID old, SIZE_T n) {
  LPVOID p = REAL(HeapReAlloc)(heap, flags, old, n);
  moved(old, p, static_cast<long>(n));
  return p;
}
BOOL WINAPI counted_HeapFree(HANDLE heap, DWORD flags, LPVOID p) {
  BOOL ok = REAL(HeapFree)(heap, flags, p);
  if (ok) give_back(HOLDING_HEAP_BLOCKS, p);
  return ok;
}
void *__cdecl counted_malloc(size_t n) {
  void *p = REAL(malloc)(n);
  take(HOLDING_HEAP_BLOCKS, p, static_cast<long>(n));
  return p;
}
void *__cdecl counted_calloc(size_t k, size_t n) {
  void *p = REAL(calloc)(k, n);
  take(HOLDING_HEAP_BLOCKS, p, static_cast<long>(k * n));
  return p;
}
void *__cdecl counted_realloc(void *old, size_t n) {
  void *p = REAL(realloc)(old, n);
  if (p) moved(old, p, static_cast<long>(n));
  else if (n == 0) give_back(HOLDING_HEAP_BLOCKS, old);
  return p;
}
void __cdecl counted_free(void *p) {
  REAL(free)(p);
  give_back(HOLDING_HEAP_BLOCKS, p);
}
char *__cdecl counted__strdup(const char *s) {
  char *p = REAL(_strdup)(s);
  take(HOLDING_HEAP_BLOCKS, p, p ? static_cast<long>(std::strlen(p) + 1) : 0);
  return p;
}

// Kernel handles and find handles.
DECLARE_REAL(CreateFileA);
DECLARE_REAL(CreateFileW);
DECLARE_REAL(CreateEventA);
DECLARE_REAL(CreateMutexA);
DECLARE_REAL(CreateSemaphoreA);
DECLARE_REAL(CreateFileMappingA);
DECLARE_REAL(CreateThread);
DECLARE_REAL(OpenProcess);
DECLARE_REAL(CloseHandle);
DECLARE_REAL(FindFirstFileA);
DECLARE_REAL(FindFirstFileW);
DECLARE_REAL(FindFirstFileExA);
DECLARE_REAL(FindClose);

HANDLE file_handle(HANDLE h) { return h == INVALID_HANDLE_VALUE ? nullptr : h; }

HANDLE WINAPI counted_CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa,
                                  DWORD how, DWORD attributes, HANDLE model) {
  HANDLE h = REAL(CreateFileA)(name, access, share, sa, how, attributes, model);
  take(HOLDING_KERNEL_HANDLES, file_handle(h));
  return h;
}
HANDLE WINAPI counted_CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa,
                                  DWORD how, DWORD attributes, HANDLE model) {
  HANDLE h = REAL(CreateFileW)(name, access, share, sa, how, attributes, model);
  take(HOLDING_KERNEL_HANDLES, file_handle(h));
  return h;
}
HANDLE WINAPI counted_CreateEventA(LPSECURITY_ATTRIBUTES sa, BOOL manual, BOOL set, LPCSTR name) {
  HANDLE h = REAL(CreateEventA)(sa, manual, set, name);
  take(HOLDING_KERNEL_HANDLES, h);
  return h;
}
HANDLE WINAPI counted_CreateMutexA(LPSECURITY_ATTRIBUTES sa, BOOL owned, LPCSTR name) {
  HANDLE h = REAL(CreateMutexA)(sa, owned, name);
  take(HOLDING_KERNEL_HANDLES, h);
  return h;
}
HANDLE WINAPI counted_CreateSemaphoreA(LPSECURITY_ATTRIBUTES sa, LONG initial, LONG most,
                                       LPCSTR name) {
  HANDLE h = REAL(CreateSemaphoreA)(sa, initial, most, name);
  take(HOLDING_KERNEL_HANDLES, h);
  return h;
}
HANDLE WINAPI counted_CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES sa, DWORD protect,
                                         DWORD high, DWORD low, LPCSTR name) {
  HANDLE h = REAL(CreateFileMappingA)(file, sa, protect, high, low, name);
  take(HOLDING_KERNEL_HANDLES, h);
  return h;
}
HANDLE WINAPI counted_CreateThread(LPSECURITY_ATTRIBUTES sa, SIZE_T stack,
                                   LPTHREAD_START_ROUTINE start, LPVOID arg, DWORD flags,
                                   LPDWORD id) {
  HANDLE h = REAL(CreateThread)(sa, stack, start, arg, flags, id);
  take(HOLDING_KERNEL_HANDLES, h);
  return h;
}
HANDLE WINAPI counted_OpenProcess(DWORD access, BOOL inherit, DWORD id) {
  HANDLE h = REAL(OpenProcess)(access, inherit, id);
  take(HOLDING_KERNEL_HANDLES, h);
  return h;
}
BOOL WINAPI counted_CloseHandle(HANDLE h) {
  BOOL ok = REAL(CloseHandle)(h);
  if (ok) give_back(HOLDING_KERNEL_HANDLES, h);
  return ok;
}
HANDLE WINAPI counted_FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
  HANDLE h = REAL(FindFirstFileA)(pattern, data);
  take(HOLDING_FIND_HANDLES, file_handle(h));
  return h;
}
HANDLE WINAPI counted_FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  HANDLE h = REAL(FindFirstFileW)(pattern, data);
  take(HOLDING_FIND_HANDLES, file_handle(h));
  return h;
}
HANDLE WINAPI counted_FindFirstFileExA(LPCSTR pattern, FINDEX_INFO_LEVELS level, LPVOID data,
                                       FINDEX_SEARCH_OPS op, LPVOID filter, DWORD flags) {
  HANDLE h = REAL(FindFirstFileExA)(pattern, level, data, op, filter, flags);
  take(HOLDING_FIND_HANDLES, file_handle(h));
  return h;
}
BOOL WINAPI counted_FindClose(HANDLE h) {
  BOOL ok = REAL(FindClose)(h);
  if (ok) give_back(HOLDING_FIND_HANDLES, h);
  return ok;
}

// Windows and window classes.
DECLARE_REAL(CreateWindowExA);
DECLARE_REAL(CreateWindowExW);
DECLARE_REAL(CreateDialogParamA);
DECLARE_REAL(CreateDialogIndirectParamA);
DECLARE_REAL(DestroyWindow);
DECLARE_REAL(DialogBoxParamA);
DECLARE_REAL(DialogBoxIndirectParamA);
DECLARE_REAL(RegisterClassA);
DECLARE_REAL(RegisterClassExA);
DECLARE_REAL(UnregisterClassA);

HWND WINAPI counted_CreateWindowExA(DWORD ex, LPCSTR cls, LPCSTR title, DWORD style, int x, int y,
                                    int w, int h, HWND parent, HMENU menu, HINSTANCE inst,
                                    LPVOID param) {
  HWND r = REAL(CreateWindowExA)(ex, cls, title, style, x, y, w, h, parent, menu, inst, param);
  take(HOLDING_WINDOWS, r);
  return r;
}
HWND WINAPI counted_CreateWindowExW(DWORD ex, LPCWSTR cls, LPCWSTR title, DWORD style, int x,
                                    int y, int w, int h, HWND parent, HMENU menu, HINSTANCE inst,
                                    LPVOID param) {
  HWND r = REAL(CreateWindowExW)(ex, cls, title, style, x, y, w, h, parent, menu, inst, param);
  take(HOLDING_WINDOWS, r);
  return r;
}
HWND WINAPI counted_CreateDialogParamA(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc,
                                       LPARAM param) {
  HWND r = REAL(CreateDialogParamA)(inst, name, owner, proc, param);
  take(HOLDING_WINDOWS, r);
  return r;
}
HWND WINAPI counted_CreateDialogIndirectParamA(HINSTANCE inst, LPCDLGTEMPLATEA t, HWND owner,
                                               DLGPROC proc, LPARAM param) {
  HWND r = REAL(CreateDialogIndirectParamA)(inst, t, owner, proc, param);
  take(HOLDING_WINDOWS, r);
  return r;
}
BOOL WINAPI counted_DestroyWindow(HWND w) {
  BOOL ok = REAL(DestroyWindow)(w);
  if (ok) give_back(HOLDING_WINDOWS, w);
  return ok;
}
// A modal dialog is a window of the module's for as long as its call runs.
INT_PTR WINAPI counted_DialogBoxParamA(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc,
                                       LPARAM param) {
  InterlockedIncrement(&g_ledger.dialogs_open);
  { lock_ledger l; ++g_ledger.taken[HOLDING_WINDOWS]; }
  INT_PTR r = REAL(DialogBoxParamA)(inst, name, owner, proc, param);
  InterlockedDecrement(&g_ledger.dialogs_open);
  return r;
}
INT_PTR WINAPI counted_DialogBoxIndirectParamA(HINSTANCE inst, LPCDLGTEMPLATEA t, HWND owner,
                                               DLGPROC proc, LPARAM param) {
  InterlockedIncrement(&g_ledger.dialogs_open);
  { lock_ledger l; ++g_ledger.taken[HOLDING_WINDOWS]; }
  INT_PTR r = REAL(DialogBoxIndirectParamA)(inst, t, owner, proc, param);
  InterlockedDecrement(&g_ledger.dialogs_open);
  return r;
}
ATOM WINAPI counted_RegisterClassA(const WNDCLASSA *wc) {
  ATOM a = REAL(RegisterClassA)(wc);
  if (a) count(HOLDING_WINDOW_CLASSES, 1);
  return a;
}
ATOM WINAPI counted_RegisterClassExA(const WNDCLASSEXA *wc) {
  ATOM a = REAL(RegisterClassExA)(wc);
  if (a) count(HOLDING_WINDOW_CLASSES, 1);
  return a;
}
BOOL WINAPI counted_UnregisterClassA(LPCSTR name, HINSTANCE inst) {
  BOOL ok = REAL(UnregisterClassA)(name, inst);
  if (ok) count(HOLDING_WINDOW_CLASSES, -1);
  return ok;
}

// GDI objects, device contexts among them.
DECLARE_REAL(CreateSolidBrush);
DECLARE_REAL(CreateBrushIndirect);
DECLARE_REAL(CreateHatchBrush);
DECLARE_REAL(CreatePatternBrush);
DECLARE_REAL(CreatePen);
DECLARE_REAL(CreatePenIndirect);
DECLARE_REAL(CreateFontA);
DECLARE_REAL(CreateFontIndirectA);
DECLARE_REAL(CreateCompatibleDC);
DECLARE_REAL(CreateCompatibleBitmap);
DECLARE_REAL(CreateBitmap);
DECLARE_REAL(CreateDIBSection);
DECLARE_REAL(CreateRectRgn);
DECLARE_REAL(CreateRectRgnIndirect);
DECLARE_REAL(LoadBitmapA);
DECLARE_REAL(DeleteObject);
DECLARE_REAL(DeleteDC);
DECLARE_REAL(GetDC);
DECLARE_REAL(GetWindowDC);
DECLARE_REAL(ReleaseDC);

HBRUSH WINAPI counted_CreateSolidBrush(COLORREF c) {
  HBRUSH h = REAL(CreateSolidBrush)(c);
  take(HOLDING_GDI_OBJECTS, h);
  return h;
}
HBRUSH WINAPI counted_CreateBrushIndirect(const LOGBRUSH *b) {
  HBRUSH h = REAL(CreateBrushIndirect)(b);
  take(HOLDING_GDI_OBJECTS, h);
  return h;
}
HBRUSH WINAPI counted_CreateHatchBrush(int style, COLORREF c) {
  HBRUSH h = REAL(CreateHatchBrush)(style, c);
  take(HOLDING_GDI_OBJECTS, h);
  return h;
}
HBRUSH WINAPI counted_CreatePatternBrush(HBITMAP b) {
  HBRUSH h = REAL(CreatePatternBrush)(b);
  take(HOLDING_GDI_OBJECTS, h);
  return h;
}
HPEN WINAPI counted_CreatePen(int style, int width, COLORREF c) {
  HPEN h = REAL(CreatePen)(style, width, c);
  take(HOLDING_GDI_OBJECTS, h);
  return h;
}
HPEN WINAPI counted_CreatePenIndirect(const LOGPEN *p) {
  HPEN h = REAL(CreatePenIndirect)(p);
  take(HOLDING_GDI_OBJECTS, h);
  return h;
}
HFONT WINAPI counted_CreateFontA(int h, int w, int esc, int orient, int weight, DWORD italic,
                                 DWORD under, DWORD strike, DWORD set, DWORD out, DWORD clip,
                                 DWORD quality, DWORD pitch, LPCSTR face) {
  HFONT f = REAL(CreateFontA)(h, w, esc, orient, weight, italic, under, strike, set, out, clip,
                              quality, pitch, face);
  take(HOLDING_GDI_OBJECTS, f);
  return f;
}
HFONT WINAPI counted_CreateFontIndirectA(const LOGFONTA *lf) {
  HFONT f = REAL(CreateFontIndirectA)(lf);
  take(HOLDING_GDI_OBJECTS, f);
  return f;
}
HDC WINAPI counted_CreateCompatibleDC(HDC dc) {
  HDC h = REAL(CreateCompatibleDC)(dc);
  take(HOLDING_GDI_OBJECTS, h);
  return h;
}
HBITMAP WINAPI counted_CreateCompatibleBitmap(HDC dc, int w, int h) {
  HBITMAP b = REAL(CreateCompatibleBitmap)(dc, w, h);
  take(HOLDING_GDI_OBJECTS, b);
  return b;
}
HBITMAP WINAPI counted_CreateBitmap(int w, int h, UINT planes, UINT bits, const VOID *data) {
  HBITMAP b = REAL(CreateBitmap)(w, h, planes, bits, data);
  take(HOLDING_GDI_OBJECTS, b);
  return b;
}
HBITMAP WINAPI counted_CreateDIBSection(HDC dc, const BITMAPINFO *info, UINT usage, VOID **bits,
                                        HANDLE section, DWORD offset) {
  HBITMAP b = REAL(CreateDIBSection)(dc, info, usage, bits, section, offset);
  take(HOLDING_GDI_OBJECTS, b);
  return b;
}
HRGN WINAPI counted_CreateRectRgn(int l, int t, int r, int b) {
  HRGN h = REAL(CreateRectRgn)(l, t, r, b);
  take(HOLDING_GDI_OBJECTS, h);
  return h;
}
HRGN WINAPI counted_CreateRectRgnIndirect(const RECT *r) {
  HRGN h = REAL(CreateRectRgnIndirect)(r);
  take(HOLDING_GDI_OBJECTS, h);
  return h;
}
HBITMAP WINAPI counted_LoadBitmapA(HINSTANCE inst, LPCSTR name) {
  HBITMAP b = REAL(LoadBitmapA)(inst, name);
  take(HOLDING_GDI_OBJECTS, b);
  return b;
}
BOOL WINAPI counted_DeleteObject(HGDIOBJ h) {
  BOOL ok = REAL(DeleteObject)(h);
  if (ok) give_back(HOLDING_GDI_OBJECTS, h);
  return ok;
}
BOOL WINAPI counted_DeleteDC(HDC h) {
  BOOL ok = REAL(DeleteDC)(h);
  if (ok) give_back(HOLDING_GDI_OBJECTS, h);
  return ok;
}
HDC WINAPI counted_GetDC(HWND w) {
  HDC h = REAL(GetDC)(w);
  take(HOLDING_GDI_OBJECTS, h);
  return h;
}
HDC WINAPI counted_GetWindowDC(HWND w) {
  HDC h = REAL(GetWindowDC)(w);
  take(HOLDING_GDI_OBJECTS, h);
  return h;
}
int WINAPI counted_ReleaseDC(HWND w, HDC h) {
  int r = REAL(ReleaseDC)(w, h);
  if (r) give_back(HOLDING_GDI_OBJECTS, h);
  return r;
}

// The shell's item lists and COM's task memory; COM itself.
DECLARE_REAL(SHBrowseForFolderA);
DECLARE_REAL(ILFree);
DECLARE_REAL(CoTaskMemAlloc);
DECLARE_REAL(CoTaskMemRealloc);
DECLARE_REAL(CoTaskMemFree);
DECLARE_REAL(CoInitialize);
DECLARE_REAL(CoInitializeEx);
DECLARE_REAL(OleInitialize);
DECLARE_REAL(CoUninitialize);
DECLARE_REAL(OleUninitialize);

LPITEMIDLIST WINAPI counted_SHBrowseForFolderA(LPBROWSEINFOA info) {
  LPITEMIDLIST item = REAL(SHBrowseForFolderA)(info);
  take(HOLDING_SHELL_MEMORY, item);
  return item;
}
void WINAPI counted_ILFree(LPITEMIDLIST item) {
  REAL(ILFree)(item);
  give_back(HOLDING_SHELL_MEMORY, item);
}
LPVOID WINAPI counted_CoTaskMemAlloc(SIZE_T n) {
  LPVOID p = REAL(CoTaskMemAlloc)(n);
  take(HOLDING_SHELL_MEMORY, p);
  return p;
}
LPVOID WINAPI counted_CoTaskMemRealloc(LPVOID old, SIZE_T n) {
  LPVOID p = REAL(CoTaskMemRealloc)(old, n);
  if (p) {
    give_back(HOLDING_SHELL_MEMORY, old);
    take(HOLDING_SHELL_MEMORY, p);
  }
  return p;
}
void WINAPI counted_CoTaskMemFree(LPVOID p) {
  REAL(CoTaskMemFree)(p);
  give_back(HOLDING_SHELL_MEMORY, p);
}
HRESULT WINAPI counted_CoInitialize(LPVOID reserved) {
  HRESULT r = REAL(CoInitialize)(reserved);
  if (SUCCEEDED(r)) count(HOLDING_COM_INITS, 1);
  return r;
}
HRESULT WINAPI counted_CoInitializeEx(LPVOID reserved, DWORD model) {
  HRESULT r = REAL(CoInitializeEx)(reserved, model);
  if (SUCCEEDED(r)) count(HOLDING_COM_INITS, 1);
  return r;
}
HRESULT WINAPI counted_OleInitialize(LPVOID reserved) {
  HRESULT r = REAL(OleInitialize)(reserved);
  if (SUCCEEDED(r)) count(HOLDING_COM_INITS, 1);
  return r;
}
void WINAPI counted_CoUninitialize() {
  REAL(CoUninitialize)();
  count(HOLDING_COM_INITS, -1);
}
void WINAPI counted_OleUninitialize() {
  REAL(OleUninitialize)();
  count(HOLDING_COM_INITS, -1);
}

// Libraries and the cursor.
DECLARE_REAL(LoadLibraryA);
DECLARE_REAL(LoadLibraryExA);
DECLARE_REAL(FreeLibrary);
DECLARE_REAL(SetCursor);
DECLARE_REAL(ShowCursor);
DECLARE_REAL(GetProcAddress);

HMODULE WINAPI counted_LoadLibraryA(LPCSTR name) {
  HMODULE m = REAL(LoadLibraryA)(name);
  if (m) count(HOLDING_LIBRARIES, 1);
  return m;
}
HMODULE WINAPI counted_LoadLibraryExA(LPCSTR name, HANDLE file, DWORD flags) {
  HMODULE m = REAL(LoadLibraryExA)(name, file, flags);
  if (m) count(HOLDING_LIBRARIES, 1);
  return m;
}
BOOL WINAPI counted_FreeLibrary(HMODULE m) {
  BOOL ok = REAL(FreeLibrary)(m);
  if (ok) count(HOLDING_LIBRARIES, -1);
  return ok;
}
// The cursor is held from the module's first change until it puts back the one it found.
HCURSOR WINAPI counted_SetCursor(HCURSOR c) {
  HCURSOR previous = REAL(SetCursor)(c);
  lock_ledger l;
  if (!g_ledger.cursor_changed) {
    if (c == previous) return previous;
    g_ledger.cursor_changed = true;
    g_ledger.found_cursor = previous;
    ++g_ledger.taken[HOLDING_CURSOR];
  } else if (c == g_ledger.found_cursor) {
    g_ledger.cursor_changed = false;
  }
  return previous;
}
int WINAPI counted_ShowCursor(BOOL show) {
  int r = REAL(ShowCursor)(show);
  lock_ledger l;
  g_ledger.cursor_hidden += show ? -1 : 1;
  if (!show) ++g_ledger.taken[HOLDING_CURSOR];
  return r;
}

FARPROC WINAPI counted_GetProcAddress(HMODULE m, LPCSTR name);

// ---- the table of counted calls ----

enum dll_family { FROM_KERNEL, FROM_USER, FROM_GDI, FROM_SHELL, FROM_OLE, FROM_CRT };

struct counted_call {
  dll_family from;
  const char *name;
  void *counter;
  void **real;  // where the counter finds the function the module was given
};

#define CALL(from, name) {from, #name, reinterpret_cast<void *>(&counted_##name), \
                          reinterpret_cast<void **>(&REAL(name))}

const counted_call kCalls[] = {
    CALL(FROM_KERNEL, LocalAlloc),       CALL(FROM_KERNEL, LocalReAlloc),
    CALL(FROM_KERNEL, LocalFree),        CALL(FROM_KERNEL, GlobalAlloc),
    CALL(FROM_KERNEL, GlobalReAlloc),    CALL(FROM_KERNEL, GlobalFree),
    CALL(FROM_KERNEL, HeapAlloc),        CALL(FROM_KERNEL, HeapReAlloc),
    CALL(FROM_KERNEL, HeapFree),         CALL(FROM_CRT, malloc),
    CALL(FROM_CRT, calloc),              CALL(FROM_CRT, realloc),
    CALL(FROM_CRT, free),                CALL(FROM_CRT, _strdup),
    CALL(FROM_KERNEL, CreateFileA),      CALL(FROM_KERNEL, CreateFileW),
    CALL(FROM_KERNEL, CreateEventA),     CALL(FROM_KERNEL, CreateMutexA),
    CALL(FROM_KERNEL, CreateSemaphoreA), CALL(FROM_KERNEL, CreateFileMappingA),
    CALL(FROM_KERNEL, CreateThread),     CALL(FROM_KERNEL, OpenProcess),
    CALL(FROM_KERNEL, CloseHandle),      CALL(FROM_KERNEL, FindFirstFileA),
    CALL(FROM_KERNEL, FindFirstFileW),   CALL(FROM_KERNEL, FindFirstFileExA),
    CALL(FROM_KERNEL, FindClose),        CALL(FROM_USER, CreateWindowExA),
    CALL(FROM_USER, CreateWindowExW),    CALL(FROM_USER, CreateDialogParamA),
    CALL(FROM_USER, CreateDialogIndirectParamA), CALL(FROM_USER, DestroyWindow),
    CALL(FROM_USER, DialogBoxParamA),    CALL(FROM_USER, DialogBoxIndirectParamA),
    CALL(FROM_USER, RegisterClassA),     CALL(FROM_USER, RegisterClassExA),
    CALL(FROM_USER, UnregisterClassA),   CALL(FROM_GDI, CreateSolidBrush),
    CALL(FROM_GDI, CreateBrushIndirect), CALL(FROM_GDI, CreateHatchBrush),
    CALL(FROM_GDI, CreatePatternBrush),  CALL(FROM_GDI, CreatePen),
    CALL(FROM_GDI, CreatePenIndirect),   CALL(FROM_GDI, CreateFontA),
    CALL(FROM_GDI, CreateFontIndirectA), CALL(FROM_GDI, CreateCompatibleDC),
    CALL(FROM_GDI, CreateCompatibleBitmap), CALL(FROM_GDI, CreateBitmap),
    CALL(FROM_GDI, CreateDIBSection),    CALL(FROM_GDI, CreateRectRgn),
    CALL(FROM_GDI, CreateRectRgnIndirect), CALL(FROM_USER, LoadBitmapA),
    CALL(FROM_GDI, DeleteObject),        CALL(FROM_GDI, DeleteDC),
    CALL(FROM_USER, GetDC),              CALL(FROM_USER, GetWindowDC),
    CALL(FROM_USER, ReleaseDC),          CALL(FROM_SHELL, SHBrowseForFolderA),
    CALL(FROM_SHELL, ILFree),
    CALL(FROM_OLE, CoTaskMemAlloc),      CALL(FROM_OLE, CoTaskMemRealloc),
    CALL(FROM_OLE, CoTaskMemFree),       CALL(FROM_OLE, CoInitialize),
    CALL(FROM_OLE, CoInitializeEx),      CALL(FROM_OLE, OleInitialize),
    CALL(FROM_OLE, CoUninitialize),      CALL(FROM_OLE, OleUninitialize),
    CALL(FROM_KERNEL, LoadLibraryA),     CALL(FROM_KERNEL, LoadLibraryExA),
    CALL(FROM_KERNEL, FreeLibrary),      CALL(FROM_USER, SetCursor),
    CALL(FROM_USER, ShowCursor),         CALL(FROM_KERNEL, GetProcAddress),
};
const int kCallCount = static_cast<int>(sizeof kCalls / sizeof kCalls[0]);

bool dll_is(dll_family from, const char *dll) {
  switch (from) {
    case FROM_KERNEL:
      return lstrcmpiA(dll, "kernel32.dll") == 0 || _strnicmp(dll, "api-ms-win-core-", 16) == 0;
    case FROM_USER: return lstrcmpiA(dll, "user32.dll") == 0;
    case FROM_GDI: return lstrcmpiA(dll, "gdi32.dll") == 0;
    case FROM_SHELL: return lstrcmpiA(dll, "shell32.dll") == 0;
    case FROM_OLE: return lstrcmpiA(dll, "ole32.dll") == 0;
    case FROM_CRT:
      return _strnicmp(dll, "msvcr", 5) == 0 || lstrcmpiA(dll, "ucrtbase.dll") == 0 ||
             _strnicmp(dll, "api-ms-win-crt-", 15) == 0;
  }
  return false;
}

FARPROC WINAPI counted_GetProcAddress(HMODULE m, LPCSTR name) {
  FARPROC f = REAL(GetProcAddress)(m, name);
  if (!f || reinterpret_cast<ULONG_PTR>(name) <= 0xffff) return f;
  for (const counted_call &c : kCalls) {
    if (std::strcmp(c.name, name) != 0 || c.counter == reinterpret_cast<void *>(&counted_GetProcAddress))
      continue;
    void *given = reinterpret_cast<void *>(f);
    if (*c.real && *c.real != given) return f;  // another library's function of that name
    *c.real = given;
    return reinterpret_cast<FARPROC>(c.counter);
  }
  return f;
}

// ---- pointing the module at the counters ----

struct patched_slot {
  void **where;
  void *was;
};
std::vector<patched_slot> g_slots;

bool write_slot(void **where, void *value) {
  DWORD old = 0;
  if (!VirtualProtect(where, sizeof *where, PAGE_READWRITE, &old)) return false;
  patched_slot s = {where, *where};
  *where = value;
  VirtualProtect(where, sizeof *where, old, &old);
  g_slots.push_back(s);
  return true;
}

void reset_ledger() {
  if (!g_ledger.ready) {
    InitializeCriticalSection(&g_ledger.lock);
    g_ledger.ready = true;
  }
  lock_ledger l;
  for (int k = 0; k < HOLDING_KINDS; ++k) {
    g_ledger.items[k].clear();
    g_ledger.net[k] = g_ledger.taken[k] = 0;
  }
  g_ledger.dialogs_open = 0;
  g_ledger.found_cursor = nullptr;
  g_ledger.cursor_changed = false;
  g_ledger.cursor_hidden = 0;
}
}  // namespace

const char *holding_name(holding_kind kind) {
  static const char *const names[HOLDING_KINDS] = {
      "heap blocks", "kernel handles", "find handles", "windows", "GDI objects",
      "shell and COM memory", "COM initialisations", "window classes", "library loads",
      "cursor"};
  return kind >= 0 && kind < HOLDING_KINDS ? names[kind] : "?";
}

bool holdings_attach(HMODULE module, holdings_reach *reach, std::string *error) {
  holdings_detach();
  reset_ledger();
  if (reach) reach->imports = reach->data_copies = 0;
  unsigned char *base = reinterpret_cast<unsigned char *>(module);
  const IMAGE_DOS_HEADER *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
  if (!module || dos->e_magic != IMAGE_DOS_SIGNATURE) {
    *error = "no module image";
    return false;
  }
  const IMAGE_NT_HEADERS *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY &dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (nt->Signature != IMAGE_NT_SIGNATURE || !dir.VirtualAddress) {
    *error = "the module has no import table";
    return false;
  }
  for (int i = 0; i < kCallCount; ++i) *kCalls[i].real = nullptr;
  // The given address of each counted call, for the copies in the module's data.
  std::vector<std::pair<void *, void *>> given;  // (function, counter)
  for (const IMAGE_IMPORT_DESCRIPTOR *d =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + dir.VirtualAddress);
       d->Name; ++d) {
    const char *dll = reinterpret_cast<const char *>(base + d->Name);
    const IMAGE_THUNK_DATA *names = reinterpret_cast<const IMAGE_THUNK_DATA *>(
        base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
    IMAGE_THUNK_DATA *slots = reinterpret_cast<IMAGE_THUNK_DATA *>(base + d->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const char *name = reinterpret_cast<const char *>(
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData)->Name);
      for (const counted_call &c : kCalls) {
        if (!dll_is(c.from, dll) || std::strcmp(c.name, name) != 0) continue;
        void **slot = reinterpret_cast<void **>(&slots->u1.Function);
        *c.real = *slot;
        given.push_back(std::make_pair(*slot, c.counter));
        if (!write_slot(slot, c.counter)) {
          holdings_detach();
          *error = std::string("cannot write the import slot of ") + name;
          return false;
        }
        if (reach) ++reach->imports;
        break;
      }
    }
  }
  // Copies of the given addresses that the module made at load (its tables of calls), in its
  // writable sections; the import address table itself was done above.
  const IMAGE_SECTION_HEADER *section = IMAGE_FIRST_SECTION(nt);
  const size_t patched_imports = g_slots.size();
  for (WORD s = 0; s < nt->FileHeader.NumberOfSections; ++s, ++section) {
    if (!(section->Characteristics & IMAGE_SCN_MEM_WRITE)) continue;
    void **from = reinterpret_cast<void **>(base + section->VirtualAddress);
    const size_t words = section->Misc.VirtualSize / sizeof(void *);
    for (size_t w = 0; w < words; ++w) {
      void **at = from + w;
      bool is_slot = false;
      for (size_t k = 0; k < patched_imports && !is_slot; ++k) is_slot = g_slots[k].where == at;
      if (is_slot) continue;
      for (const std::pair<void *, void *> &g : given) {
        if (*at != g.first) continue;
        write_slot(at, g.second);
        if (reach) ++reach->data_copies;
        break;
      }
    }
  }
  return true;
}

void holdings_detach() {
  for (size_t i = g_slots.size(); i-- > 0;) {
    DWORD old = 0;
    if (VirtualProtect(g_slots[i].where, sizeof(void *), PAGE_READWRITE, &old)) {
      *g_slots[i].where = g_slots[i].was;
      VirtualProtect(g_slots[i].where, sizeof(void *), old, &old);
    }
  }
  g_slots.clear();
}

void holdings_read(module_holdings *out) {
  std::memset(out, 0, sizeof *out);
  if (!g_ledger.ready) return;
  lock_ledger l;
  // Windows and GDI objects can go without a call of the module's: a child window with its
  // parent, an object deleted by the platform. Only those that still exist are held.
  std::map<ULONG_PTR, long> &windows = g_ledger.items[HOLDING_WINDOWS];
  for (auto it = windows.begin(); it != windows.end();)
    it = IsWindow(reinterpret_cast<HWND>(it->first)) ? std::next(it) : windows.erase(it);
  std::map<ULONG_PTR, long> &gdi = g_ledger.items[HOLDING_GDI_OBJECTS];
  for (auto it = gdi.begin(); it != gdi.end();)
    it = GetObjectType(reinterpret_cast<HGDIOBJ>(it->first)) ? std::next(it) : gdi.erase(it);
  for (int k = 0; k < HOLDING_KINDS; ++k) {
    out->held[k] = static_cast<long>(g_ledger.items[k].size()) + g_ledger.net[k];
    out->taken[k] = g_ledger.taken[k];
  }
  out->held[HOLDING_WINDOWS] += g_ledger.dialogs_open;
  out->held[HOLDING_CURSOR] += (g_ledger.cursor_changed ? 1 : 0) + g_ledger.cursor_hidden;
  for (const auto &b : g_ledger.items[HOLDING_HEAP_BLOCKS]) out->heap_bytes += b.second;
}
