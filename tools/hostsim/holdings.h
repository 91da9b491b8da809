// What the loaded module itself holds, counted where it meets the platform: its imports.
//
// holdings_attach points each of the module's imports that takes or gives back a resource at a
// counter here, which calls the platform's own function and notes what it handed out or took
// back: heap blocks (the local, global and process heaps and the C runtime's), kernel handles,
// find handles, windows, GDI objects, the shell's and COM's allocations, COM initialisations,
// window classes, library loads and the cursor. A table of calls that the module fills from its
// imports at load (a copy of an import's address in its writable data) is pointed at the same
// counters, and so are the addresses it asks GetProcAddress for. Nothing of the platform's own
// (the dialog manager's windows, the font cache, the shell's icon lists) is counted: only what
// the module was given by a call of its own, so the counts are exact on any implementation.
//
// One module at a time; the counters are shared by every thread.
#pragma once
#include <windows.h>

#include <string>

enum holding_kind {
  HOLDING_HEAP_BLOCKS,
  HOLDING_KERNEL_HANDLES,
  HOLDING_FIND_HANDLES,
  HOLDING_WINDOWS,
  HOLDING_GDI_OBJECTS,
  HOLDING_SHELL_MEMORY,   // item lists and COM task memory
  HOLDING_COM_INITS,
  HOLDING_WINDOW_CLASSES,
  HOLDING_LIBRARIES,
  HOLDING_CURSOR,         // 1 while a cursor the module set stands in place of the one it found
  HOLDING_KINDS
};

// The name of a kind as the soak prints it ("heap blocks", "GDI objects", ...).
const char *holding_name(holding_kind kind);

struct module_holdings {
  long held[HOLDING_KINDS];   // what the module holds now, by kind
  long heap_bytes;            // the bytes of its heap blocks
  long taken[HOLDING_KINDS];  // how many times it was given one, since the attach
};

// What the attach found and pointed at the counters.
struct holdings_reach {
  int imports;      // import slots pointed at a counter
  int data_copies;  // copies of those addresses in the module's writable data
};

// Points module's imports (and the copies of them in its writable data) at the counters and
// starts every count at zero. False, with the reason in *error, when the module's import table
// cannot be read or a slot cannot be written; nothing is changed then.
bool holdings_attach(HMODULE module, holdings_reach *reach, std::string *error);
// Puts every slot back as it was. What the module still holds stays counted until the next
// attach.
void holdings_detach();
// What the module holds now. Windows and GDI objects that no longer exist (a child window goes
// with its parent) are no longer counted.
void holdings_read(module_holdings *out);
