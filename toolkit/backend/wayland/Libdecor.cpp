/*
 * Loads libdecor at run time, so a system without it costs the window its decorations and not the
 * program its start. Open resolves the functions into a table, and the object it returns owns both
 * the library handle and the libdecor context; Decorate then makes frames through that table. When
 * Open returns null, whyNot says why.
 */
#include "Libdecor.h"

#include <dlfcn.h>

#include <cstdio>

namespace {

const char* const kLibrary = "libdecor-0.so.0";

// libdecor reports what keeps it from decorating (a compositor without
// xdg-shell, a frame's impossible limits); the window goes on without.
libdecor_interface kContextInterface = {
    [](libdecor*, libdecor_error, const char* message) {
        std::fprintf(stderr, "Window decorations: libdecor reports \"%s\"; windows show without a title bar.\n",
                     message ? message : "");
    },
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

template <class F>
bool Find(void* library, const char* name, F& function) {
    // The cast takes its type from the field passed in, so each field's signature must match the C
    // function's.
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

}  // namespace

std::unique_ptr<Libdecor> Libdecor::Open(wl_display* display, std::string& whyNot) {
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = dlerror();
        whyNot = error ? error : kLibrary;
        return nullptr;
    }
    Functions f{};
    const char* missing = nullptr;
    auto need = [&](const char* name, auto& function) {
        // The first missing name is kept and later lookups are skipped, so whyNot names one
        // function.
        if (!missing && !Find(library, name, function)) missing = name;
    };
    need("libdecor_new", f.New);
    need("libdecor_unref", f.Unref);
    need("libdecor_decorate", f.Decorate);
    need("libdecor_frame_unref", f.FrameUnref);
    need("libdecor_frame_set_title", f.SetTitle);
    need("libdecor_frame_set_app_id", f.SetAppId);
    need("libdecor_frame_set_parent", f.SetParent);
    need("libdecor_frame_map", f.Map);
    need("libdecor_frame_commit", f.Commit);
    need("libdecor_frame_get_xdg_toplevel", f.XdgToplevel);
    need("libdecor_state_new", f.StateNew);
    need("libdecor_state_free", f.StateFree);
    need("libdecor_configuration_get_content_size", f.ContentSize);
    need("libdecor_configuration_get_window_state", f.WindowState);
    if (missing) {
        whyNot = std::string(kLibrary) + " has no " + missing;
        dlclose(library);
        return nullptr;
    }
    // From here the object owns the handle: if the context is null, its destructor closes the
    // library, whereas the branch above had to do so itself.
    std::unique_ptr<Libdecor> loaded(new Libdecor(library, f, display));
    if (!loaded->FContext) {
        whyNot = "libdecor_new failed";
        return nullptr;
    }
    return loaded;
}

Libdecor::Libdecor(void* library, const Functions& functions, wl_display* display)
    : FLibrary(library), FCall(functions), FDisplay(display) {
    FContext = FCall.New(display, &kContextInterface);
    // libdecor and its plugin bind their globals as the replies come in:
    // the registry's, then the plugin's wl_shm formats.
    for (int i = 0; i < 2 && FContext; ++i) wl_display_roundtrip(display);
}

Libdecor::~Libdecor() {
    // The context goes first, because the code that frees it lies in the library closed next.
    if (FContext) FCall.Unref(FContext);
    dlclose(FLibrary);
}

// Makes at most four round trips while the frame has no toplevel, and stops early on a connection
// error. The frame is returned even if the toplevel never came; it is null only when libdecor gave
// none.
libdecor_frame* Libdecor::Decorate(wl_surface* surface, libdecor_frame_interface* frameInterface, void* data) {
    libdecor_frame* frame = FCall.Decorate(FContext, surface, frameInterface, data);
    // Its xdg_toplevel is made once libdecor has its globals; the title,
    // app_id and parent go to it.
    for (int i = 0; frame && !FCall.XdgToplevel(frame) && i < 4; ++i)
        if (wl_display_roundtrip(FDisplay) < 0) break;
    return frame;
}
