// A library that a test module needs and the tests never put where it is found.
extern "C" int AbsentLibraryAnswer() { return 42; }
