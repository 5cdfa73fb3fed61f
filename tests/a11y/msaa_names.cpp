// msaa_names.exe: what a Windows screen reader reads through MSAA. Waits
// for the top-level window named by the first argument ("Form1"), then
// prints the accessible name and role of its client object and of each
// child window's client object, one per line:
//     window: Form1 (role 10)
//     child: Draw Lines (role 10)
// Exit code 2: no such window; 3: no accessible object.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <initguid.h>
#include <oleacc.h>

#include <cstdio>
#include <string>

namespace {

// Taken from liboleacc.a, IID_IAccessible resolves to an import thunk
// rather than the GUID itself: defined here.
const GUID kIAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

std::string Utf8(const wchar_t* text) {
    if (!text) return "";
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], size, nullptr, nullptr);
    return out;
}

bool PrintClientObject(const char* label, HWND window) {
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), kIAccessible,
                                          reinterpret_cast<void**>(&accessible))) ||
        !accessible)
        return false;
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    accessible->get_accName(self, &name);
    VARIANT role;
    VariantInit(&role);
    long roleNumber = -1;
    if (SUCCEEDED(accessible->get_accRole(self, &role)) && role.vt == VT_I4) roleNumber = role.lVal;
    std::printf("%s: %s (role %ld)\n", label, Utf8(name).c_str(), roleNumber);
    if (name) SysFreeString(name);
    accessible->Release();
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: msaa_names WINDOW-NAME\n");
        return 1;
    }
    CoInitialize(nullptr);
    HWND window = FindWindowW(nullptr, argv[1]);
    if (!window) return 2;
    if (!PrintClientObject("window", window)) return 3;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (!PrintClientObject("child", child)) return 3;
    std::fflush(stdout);
    CoUninitialize();
    return 0;
}
