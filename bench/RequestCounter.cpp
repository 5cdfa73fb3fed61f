/*
 * Counts another client's X requests with the RECORD extension. Start creates a recording context
 * on the control connection and enables it on the data connection, where a callback adds each
 * request to a shared Recording. Stop disables the context, reads on until the end-of-data mark
 * has come, and only then turns opcodes into names. One counter holds one recording at a time, and
 * recording_ is non-null while it does.
 */
#include "RequestCounter.h"

#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include <stdexcept>
#include <string>

namespace bench {

// Lives on the heap because the callback keeps a pointer to it from Start until the end of the
// data.
struct RequestCounter::Recording {
  XRecordContext context = 0;
  bool ended = false;
  RequestTally tally;
  std::map<int, long> byOpcode;
};

namespace {

Display* Open(const std::string& displayName) {
  Display* display = XOpenDisplay(displayName.c_str());
  if (!display) throw std::runtime_error("cannot open display " + displayName + " to count requests");
  return display;
}

// Core requests by Xlib's own names ("X_CopyArea" without the prefix);
// extension requests by their extension's name.
std::string RequestName(Display* display, int majorOpcode) {
  // The protocol keeps major opcodes below 128 for core requests; those from 128 up are given to
  // extensions by the server, so their owner has to be looked up at run time.
  if (majorOpcode < 128) {
    char name[64];
    XGetErrorDatabaseText(display, "XRequest", std::to_string(majorOpcode).c_str(), "", name, sizeof name);
    std::string text = name;
    if (text.rfind("X_", 0) == 0) return text.substr(2);
    return text.empty() ? "core request " + std::to_string(majorOpcode) : text;
  }
  int count = 0;
  char** extensions = XListExtensions(display, &count);
  std::string found = "extension " + std::to_string(majorOpcode);
  for (int i = 0; i < count; ++i) {
    int major = 0, event = 0, error = 0;
    if (XQueryExtension(display, extensions[i], &major, &event, &error) && major == majorOpcode) {
      found = extensions[i];
      break;
    }
  }
  XFreeExtensionList(extensions);
  return found;
}

}  // namespace

RequestCounter::RequestCounter(const std::string& displayName)
    : control_(Open(displayName)), data_(Open(displayName)) {
  int major = 0, minor = 0;
  if (!XRecordQueryVersion(control_, &major, &minor)) {
    // The destructor does not run when a constructor throws, so both connections are closed here.
    XCloseDisplay(data_);
    XCloseDisplay(control_);
    throw std::runtime_error("the X server has no RECORD extension");
  }
}

RequestCounter::~RequestCounter() {
  if (recording_) Stop();
  XCloseDisplay(data_);
  XCloseDisplay(control_);
}

void RequestCounter::Start(XID resource) {
  if (recording_) throw std::logic_error("RequestCounter::Start while counting");
  XRecordRange* range = XRecordAllocRange();
  range->core_requests.first = 1;
  range->core_requests.last = 127;
  range->ext_requests.ext_major.first = 128;  // every extension's requests too
  range->ext_requests.ext_major.last = 255;
  range->ext_requests.ext_minor.first = 0;
  range->ext_requests.ext_minor.last = 65535;
  // RECORD accepts any resource ID as a client specification and takes it to mean the client that
  // owns it.
  XRecordClientSpec client = resource;
  recording_ = new Recording;
  recording_->context = XRecordCreateContext(control_, 0, &client, 1, &range, 1);
  XFree(range);
  if (!recording_->context) {
    delete recording_;
    recording_ = nullptr;
    throw std::runtime_error("cannot create a RECORD context");
  }
  // The context must exist on the server before the other connection names it, as requests on two
  // connections have no order between them.
  XSync(control_, False);
  // Xlib wants a plain function pointer, so the lambda captures nothing and gets the Recording
  // through the closure argument.
  auto intercept = [](XPointer closure, XRecordInterceptData* data) {
    auto* recording = reinterpret_cast<Recording*>(closure);
    if (data->category == XRecordFromClient) {
      ++recording->tally.requests;
      // data_len counts units of four bytes: a CopyArea request has 7 and adds 28.
      recording->tally.bytes += long(data->data_len) * 4;
      // The first byte of a request is its major opcode.
      ++recording->byOpcode[data->data[0]];
    } else if (data->category == XRecordEndOfData) {
      recording->ended = true;
    }
    // The callback owns the data it is handed and must free it, whatever its category.
    XRecordFreeData(data);
  };
  if (!XRecordEnableContextAsync(data_, recording_->context, intercept, reinterpret_cast<XPointer>(recording_)))
    throw std::runtime_error("cannot enable the RECORD context");
  // Once the server has answered the data connection, recording runs.
  XRecordProcessReplies(data_);
  XSync(control_, False);
}

RequestTally RequestCounter::Stop() {
  if (!recording_) throw std::logic_error("RequestCounter::Stop without Start");
  // Sent on the control connection, since the data connection is taken up by the recording.
  XRecordDisableContext(control_, recording_->context);
  XSync(control_, False);
  while (!recording_->ended) XRecordProcessReplies(data_);
  XRecordFreeContext(control_, recording_->context);
  XSync(control_, False);
  RequestTally tally = recording_->tally;
  // Names are looked up once per distinct opcode, after recording has ended, which keeps the
  // callback free of round trips.
  for (const auto& [opcode, count] : recording_->byOpcode) tally.requestsByName[RequestName(control_, opcode)] += count;
  delete recording_;
  // Marks the counter idle, so that Start may be called again and the destructor does not stop
  // twice.
  recording_ = nullptr;
  return tally;
}

}  // namespace bench
