// Stands in for Microsoft's fltused.cpp: the compiler names _fltused in every object
// that uses floating point, and the runtime must define it.
extern "C" int _fltused = 0x9875;
