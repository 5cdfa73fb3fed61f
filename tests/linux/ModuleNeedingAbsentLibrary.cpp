// A module in a backend's place that cannot be loaded: a library it needs
// is missing. Never called.
extern "C" int AbsentLibraryAnswer();

extern "C" int QuenstrelOpenWindowSystem() { return AbsentLibraryAnswer(); }
