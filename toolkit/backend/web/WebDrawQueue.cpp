/*
 * Packs each drawing into a fixed-size slot of one array and hands the filled slots to the page in
 * a single call, on request or when a new command finds no room.
 */
#include "WebDrawQueue.h"

#include "WebPage.h"

#include <algorithm>

void TPageDrawQueue::Push(std::initializer_list<std::int32_t> words) {
    if (FCount == kCapacity) Flush();
    // A fill sets seven of its slot's nine words; the last two keep older values.
    std::copy(words.begin(), words.end(), FCommands.data() + kWordsPerCommand * FCount++);
}

void TPageDrawQueue::FillRect(int surface, int left, int top, int width, int height, std::uint32_t color) {
    Push({pdFillRect, surface, left, top, width, height, static_cast<std::int32_t>(color)});
}

void TPageDrawQueue::DrawImage(int surface, int image, int sourceLeft, int sourceTop, int width, int height, int x,
                               int y) {
    Push({pdDrawImage, surface, image, sourceLeft, sourceTop, width, height, x, y});
}

void TPageDrawQueue::Flush() {
    if (FCount == 0) return;
    const int count = FCount;
    FCount = 0;
    qs_page_draw_queued(FCommands.data(), count);
}
