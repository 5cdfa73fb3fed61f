#pragma once
// The drawing of one event, handed to the page in one call. A call from
// WebAssembly into the page's JavaScript costs more than the canvas call it
// makes, and the browser shows nothing of a canvas before the program
// returns to it anyway; so rectangles and image copies are queued here and
// drawn together: when the event has been handled, and before anything
// that must see them or come after them (a pixel read, text, a paint's
// clip, a window or image going away, the error box).
#include <array>
#include <cstdint>
#include <initializer_list>

class TPageDrawQueue {
public:
    void FillRect(int surface, int left, int top, int width, int height, std::uint32_t color);
    void DrawImage(int surface, int image, int sourceLeft, int sourceTop, int width, int height, int x, int y);
    // Draws what is queued.
    void Flush();
    bool Empty() const { return FCount == 0; }

private:
    static constexpr int kWordsPerCommand = 9;
    static constexpr int kCapacity = 128;  // commands; a drag step makes four
    // One command; at most kWordsPerCommand words, the first its TPageDrawing.
    void Push(std::initializer_list<std::int32_t> words);

    std::array<std::int32_t, kWordsPerCommand * kCapacity> FCommands{};
    int FCount = 0;
};
