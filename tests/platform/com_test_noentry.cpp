// A shared library that loads but exports none of the entry points of an in-process server.
extern "C" __attribute__((visibility("default"))) int QovComTestNotAServer() { return 1; }
