/* minimal_drag_win32 <picture.bmp>
 *
 * The yardstick for the drag benchmark on Windows: the least a drag step
 * needs, in raw Win32 GDI. A window laid out like the program's (same
 * frame, picture at Image1's place, the system's push button with its
 * caption at Button1's), the picture in a memory DC made once,
 * three pens made once, and a window DC of its own (CS_OWNDC) fetched once.
 * The scene is drawn on the first paint; a left press takes the capture and
 * grabs the line whose colour is under the pointer (GetPixel); each
 * WM_MOUSEMOVE while a line is held copies the picture once and draws three
 * one-pixel lines with MoveToEx/LineTo.
 */
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

enum {
	WinX = 192, WinY = 114, WinW = 696, WinH = 480,
	PicW = 301, PicH = 167,
	ImageX = 368, ImageY = 26,     /* where the program shows its picture */
	ButtonX = 448, ButtonY = 256, ButtonW = 121, ButtonH = 57,
	CopyX = 60, CopyY = 120,       /* the picture copy */
	LineTop = 100, LineLength = 200,
};

static const COLORREF Red = RGB(255, 0, 0), Blue = RGB(0, 0, 255);

static HDC windc;                  /* the window's own DC, kept for its life */
static HDC picdc;                  /* the picture, selected into a memory DC */
static HBITMAP picture;
static HGDIOBJ picdefault;
static HPEN bgpen, redpen, bluepen;
static HFONT font;                 /* the button's, as the program's form asks */
static int redx = 100, bluex = 120;
static bool dragging, redheld, drawn;

static void
die(const char *msg)
{
	fprintf(stderr, "minimal_drag_win32: %s\n", msg);
	exit(1);
}

static uint32_t
le32(const std::vector<unsigned char> &d, size_t at)
{
	return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | (uint32_t)d[at + 3] << 24;
}

/* An uncompressed 24-bit bottom-up BMP of PicW x PicH, as a 32-bit DIB in
 * a memory DC (the layout the window's surface has, so a copy converts
 * nothing). */
static void
loadpicture(const char *path)
{
	FILE *f = fopen(path, "rb");
	if (!f)
		die("cannot open the picture");
	std::vector<unsigned char> d;
	for (int c; (c = fgetc(f)) != EOF;)
		d.push_back((unsigned char)c);
	fclose(f);
	const size_t stride = (PicW * 3 + 3) & ~3u;
	if (d.size() < 54 || d[0] != 'B' || d[1] != 'M' || le32(d, 18) != PicW ||
	    le32(d, 22) != PicH || (le32(d, 28) & 0xffff) != 24 || le32(d, 30) != 0 ||
	    d.size() < le32(d, 10) + stride * PicH)
		die("the picture is not a 301x167 uncompressed 24-bit BMP");

	BITMAPINFO info;
	memset(&info, 0, sizeof info);
	info.bmiHeader.biSize = sizeof info.bmiHeader;
	info.bmiHeader.biWidth = PicW;
	info.bmiHeader.biHeight = -PicH;  /* top-down rows */
	info.bmiHeader.biPlanes = 1;
	info.bmiHeader.biBitCount = 32;
	info.bmiHeader.biCompression = BI_RGB;
	void *bits = nullptr;
	picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
	if (!picture)
		die("CreateDIBSection failed");
	uint32_t *out = (uint32_t *)bits;
	for (int y = 0; y < PicH; y++) {
		const unsigned char *row = &d[le32(d, 10) + stride * (PicH - 1 - y)];
		for (int x = 0; x < PicW; x++)
			*out++ = row[3 * x] | row[3 * x + 1] << 8 | (uint32_t)row[3 * x + 2] << 16;
	}
	picdc = CreateCompatibleDC(nullptr);
	picdefault = SelectObject(picdc, picture);
}

static void
line(int x, HPEN pen)
{
	SelectObject(windc, pen);
	MoveToEx(windc, x, LineTop, nullptr);
	LineTo(windc, x, LineTop + LineLength);  /* the end point is not painted */
}

static void
scene(void)
{
	BitBlt(windc, CopyX, CopyY, PicW, PicH, picdc, 0, 0, SRCCOPY);
	line(redx, redpen);
	line(bluex, bluepen);
}

/* One drag step of the held line, red kept left of blue. */
static void
step(int x)
{
	BitBlt(windc, CopyX, CopyY, PicW, PicH, picdc, 0, 0, SRCCOPY);
	line(redheld ? redx : bluex, bgpen);
	if (redheld)
		redx = x < bluex ? x : bluex - 1;
	else
		bluex = x > redx ? x : redx + 1;
	line(redx, redpen);
	line(bluex, bluepen);
}

static void
press(int x, int y)
{
	const COLORREF under = GetPixel(windc, x, y);
	if (under != Red && under != Blue)
		return;
	dragging = true;
	redheld = under == Red;
	if (redheld)
		redx = x;
	else
		bluex = x;
}

static LRESULT CALLBACK
windowproc(HWND win, UINT msg, WPARAM wparam, LPARAM lparam)
{
	/* Signed: with the capture held the pointer may be left of the window. */
	const int x = (short)LOWORD(lparam), y = (short)HIWORD(lparam);
	switch (msg) {
	case WM_PAINT: {
		PAINTSTRUCT ps;
		BeginPaint(win, &ps);  /* the window's own DC again */
		BitBlt(windc, ImageX, ImageY, PicW, PicH, picdc, 0, 0, SRCCOPY);
		if (!drawn)
			scene();
		drawn = true;
		EndPaint(win, &ps);
		return 0;
	}
	case WM_LBUTTONDOWN:
		SetCapture(win);
		press(x, y);
		return 0;
	case WM_LBUTTONUP:
		dragging = false;
		ReleaseCapture();
		return 0;
	case WM_CAPTURECHANGED:
		dragging = false;
		return 0;
	case WM_MOUSEMOVE:
		if (dragging)
			step(x);
		return 0;
	case WM_DESTROY:
		PostQuitMessage(0);
		return 0;
	}
	return DefWindowProcW(win, msg, wparam, lparam);
}

int
main(int argc, char *argv[])
{
	if (argc != 2)
		die("usage: minimal_drag_win32 <picture.bmp>");
	loadpicture(argv[1]);
	bgpen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
	redpen = CreatePen(PS_SOLID, 1, Red);
	bluepen = CreatePen(PS_SOLID, 1, Blue);

	HINSTANCE instance = GetModuleHandleW(nullptr);
	WNDCLASSW wc;
	memset(&wc, 0, sizeof wc);
	wc.style = CS_OWNDC;
	wc.lpfnWndProc = windowproc;
	wc.hInstance = instance;
	wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  /* IDC_ARROW */
	wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
	wc.lpszClassName = L"minimal_drag";
	if (!RegisterClassW(&wc))
		die("RegisterClass failed");
	HWND win = CreateWindowExW(0, wc.lpszClassName, L"minimal_drag", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
	                           WinX, WinY, WinW, WinH, nullptr, nullptr, instance, nullptr);
	if (!win)
		die("CreateWindow failed");
	font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
	                   CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
	HWND button = CreateWindowExW(0, L"BUTTON", L"Draw Lines", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
	                              ButtonX, ButtonY, ButtonW, ButtonH, win, nullptr, instance, nullptr);
	if (!button)
		die("CreateWindow of the button failed");
	SendMessageW(button, WM_SETFONT, (WPARAM)font, FALSE);
	windc = GetDC(win);
	ShowWindow(win, SW_SHOWNORMAL);

	MSG msg;
	while (GetMessageW(&msg, nullptr, 0, 0) > 0)
		DispatchMessageW(&msg);

	SelectObject(picdc, picdefault);
	DeleteDC(picdc);
	DeleteObject(picture);
	DeleteObject(bgpen);
	DeleteObject(redpen);
	DeleteObject(bluepen);
	DeleteObject(font);
	return (int)msg.wParam;
}
