#pragma once
// fontconfig reads its whole configuration, dozens of XML files, before it
// can match the first font: several milliseconds of start-up. This reads it
// on a thread of its own while the display is opened and the window is
// built; the first font opened waits until it is done. Only this thread
// and, after Wait, the thread that opens fonts call fontconfig.
#include <thread>

class X11FontConfigLoader {
public:
    X11FontConfigLoader();
    ~X11FontConfigLoader() { Wait(); }
    X11FontConfigLoader(X11FontConfigLoader&&) = default;
    X11FontConfigLoader& operator=(X11FontConfigLoader&&) = delete;

    void Wait() {
        if (FThread.joinable()) FThread.join();
    }

private:
    std::thread FThread;
};
