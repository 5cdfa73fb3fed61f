#pragma once
// libdecor, loaded at run time (dlopen, as SDL loads it) and only where the
// compositor draws no decorations of its own: the program depends on it
// nowhere else, and where it is missing the window shows without a title
// bar. Its decorations are subsurfaces of the window's wl_surface, which
// stays the backend's; their objects are on the display's default queue,
// so the backend's loop dispatches them with its own.
#include <libdecor.h>

#include <memory>
#include <string>

class Libdecor {
public:
    // The functions the backend calls, looked up in the library.
    struct Functions {
        decltype(&libdecor_new) New;
        decltype(&libdecor_unref) Unref;
        decltype(&libdecor_decorate) Decorate;
        decltype(&libdecor_frame_unref) FrameUnref;
        decltype(&libdecor_frame_set_title) SetTitle;
        decltype(&libdecor_frame_set_app_id) SetAppId;
        decltype(&libdecor_frame_set_parent) SetParent;
        decltype(&libdecor_frame_map) Map;
        decltype(&libdecor_frame_commit) Commit;
        decltype(&libdecor_frame_get_xdg_toplevel) XdgToplevel;
        decltype(&libdecor_state_new) StateNew;
        decltype(&libdecor_state_free) StateFree;
        decltype(&libdecor_configuration_get_content_size) ContentSize;
        decltype(&libdecor_configuration_get_window_state) WindowState;
    };

    // Loads libdecor-0.so.0 and makes its context on the display (its
    // globals and its plugin's are bound by the time it returns); null,
    // and why in `whyNot`, where it cannot be loaded.
    static std::unique_ptr<Libdecor> Open(wl_display* display, std::string& whyNot);
    ~Libdecor();
    Libdecor(const Libdecor&) = delete;
    Libdecor& operator=(const Libdecor&) = delete;

    const Functions& Call() const { return FCall; }
    // A frame around the surface, its shell objects made; null where
    // libdecor cannot decorate it (it has reported an error).
    libdecor_frame* Decorate(wl_surface* surface, libdecor_frame_interface* frameInterface, void* data);

private:
    Libdecor(void* library, const Functions& functions, wl_display* display);

    void* FLibrary;
    Functions FCall;
    wl_display* FDisplay;
    libdecor* FContext = nullptr;
};
