// The sanitizers' settings, built into every test program, so that they hold
// however it is started (by CTest, by hand, or as a child of another test).
// A program built without a sanitizer never asks for them.

#ifndef PICTRANS_SANITIZER_DIR
#error "PICTRANS_SANITIZER_DIR names the folder of the suppression files"
#endif

extern "C" {

// Whole allocation stacks: the leak suppressions match by function, also in
// libraries without frame pointers. An abort (a failed check in a library, an
// exception that nothing caught) prints the stack it came from, which its
// test's output keeps.
const char* __asan_default_options() {
    return "detect_leaks=1:fast_unwind_on_malloc=0:handle_abort=1";
}

const char* __lsan_default_options() {
    return "suppressions=" PICTRANS_SANITIZER_DIR "/lsan.supp:print_suppressions=0";
}

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

const char* __tsan_default_options() {
    return "suppressions=" PICTRANS_SANITIZER_DIR "/tsan.supp:handle_abort=1";
}

}  // extern "C"
