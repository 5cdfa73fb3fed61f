#pragma once
// The page's side of the browser backend: functions of Page*.js that the
// C++ side calls, and the one function through which the page hands its
// events back. Handles are numbers given out by the C++ side. No function
// of the page lets a JavaScript exception through to its caller.
#include <cstdint>

extern "C" {

// Windows. The top-level window is a frame drawn by the page around a
// client canvas; child windows are elements inside the client area.
void qs_page_create_top_level(int window, int left, int top, int width, int height, int clientLeft,
                              int clientTop, int clientWidth, int clientHeight, const char* caption,
                              const std::uint32_t* iconPixels, int iconWidth, int iconHeight);
void qs_page_create_plain_child(int window, int parent, int left, int top, int width, int height);
void qs_page_create_push_button(int window, int parent, int left, int top, int width, int height,
                                const char* caption, const char* font);
void qs_page_show_window(int window, int topLevel, const char* title);
void qs_page_destroy_window(int window);
int qs_page_viewport_width();
int qs_page_viewport_height();
// The URL of the program's script, for the application's title.
void qs_page_program_url(char* buffer, int size);

void qs_page_set_capture(int window);
void qs_page_release_capture();

// Drawing on a window's canvas, in its client pixels. Colours are 0x00BBGGRR.
// Rectangles and image copies come queued (TPageDrawQueue): count commands
// of nine words each, the first word a TPageDrawing.
void qs_page_draw_queued(const std::int32_t* commands, int count);
// Asks for qs_page_flush to be called once the program has returned to the
// browser: for drawing done outside an event.
void qs_page_request_flush();
void qs_page_draw_string(int window, const char* font, int x, int y, const char* text, std::uint32_t color);
// 0x00BBGGRR, or 0xFFFFFFFF outside the canvas.
std::uint32_t qs_page_read_pixel(int window, int x, int y);
// Clips drawing on the window to the area until the paint ends.
void qs_page_begin_paint(int window, int left, int top, int width, int height);
void qs_page_end_paint(int window);

// Images: pixels in the order of a canvas' ImageData (the bytes red, green,
// blue, alpha of each), top row first, copied once.
void qs_page_create_image(int image, const std::uint32_t* pixels, int width, int height);
void qs_page_destroy_image(int image);

// Width and height of the text's cell in the CSS font.
void qs_page_text_extent(const char* font, const char* text, int* width, int* height);

void qs_page_alert(const char* message);

// Called by the page: draws what is queued.
void qs_page_flush();
// Called by the page for every event; kinds as TPageEvent. A pointer
// event names what made it (a TPagePointer) and the screen pixels per
// client pixel of its window.
void qs_page_event(int kind, int window, int x, int y, int button, int buttons, int modifiers, double time,
                   int width, int height, int pointer, double screenScale);
// Called by the page for the moves of one merged pointer event, written
// first to the buffer qs_page_move_buffer returns: x, y and time (ms) of
// each, at most qs_page_move_capacity(); buttons, modifiers and pointer as
// for qs_page_event. The moves are handed over one by one, as if sent
// apart, and what they draw reaches the canvas after the last.
std::int32_t* qs_page_move_buffer();
int qs_page_move_capacity();
void qs_page_moves(int window, int count, int buttons, int modifiers, int pointer);
}

// The events the page sends. Buttons as the DOM numbers them (0 left, 1
// middle, 2 right; the mask 1 left, 2 right, 4 middle); modifiers 1 Shift,
// 2 Ctrl, 4 Alt.
// The queued drawing commands: fill (surface, left, top, width, height,
// colour) and image (surface, image, source left, source top, width,
// height, x, y).
enum TPageDrawing { pdFillRect = 1, pdDrawImage = 2 };

enum TPageEvent { pePointerDown = 1, pePointerMove, pePointerUp, peClick, peCaptureLost, peFocusLost, pePaint };

enum TPagePointer { ppMouse = 0, ppTouch, ppPen };
