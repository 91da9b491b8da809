// Stands first on the include path of the native compile test: pure code that includes a
// platform header stops compiling here.
#error "pure code includes <winuser.h>"
