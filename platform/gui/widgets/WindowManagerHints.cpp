#include "WindowManagerHints.h"

#include "WindowKinds.h"

#include <QGuiApplication>
#include <QWidget>

// The hints are written through xcb where both libxcb and Qt's own X11
// platform are there (the native interface comes with the latter).
#if defined(CORV_HAVE_XCB) && QT_CONFIG(xcb)
#define CORV_X11_HINTS 1
#endif

#ifdef CORV_X11_HINTS
#include <xcb/xcb.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>

#include <cstdlib>
#include <cstring>
#endif

namespace platform {

#ifdef CORV_X11_HINTS
namespace {

// The Motif hints as the window managers read them: flags, functions,
// decorations, input mode, status.
enum : quint32 {
    kHintFunctions = 1u << 0,
    kHintDecorations = 1u << 1,
    kFunctionResize = 1u << 1,
    kFunctionMove = 1u << 2,
    kFunctionMinimise = 1u << 3,
    kFunctionMaximise = 1u << 4,
    kFunctionClose = 1u << 5,
};

// An atom of the X server, asked once per connection and name (each asking
// waits for the server).
xcb_atom_t internedAtom(xcb_connection_t* connection, const char* name)
{
    static QHash<QPair<const void*, QByteArray>, xcb_atom_t> known;
    const QPair<const void*, QByteArray> key(connection, QByteArray(name));
    if (const auto found = known.constFind(key); found != known.cend())
        return found.value();
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    if (atom != XCB_ATOM_NONE)
        known.insert(key, atom);
    return atom;
}

// Qt marks a window without the window manager's frame as KDE's "override"
// type, which some window managers (openbox) take to withdraw every
// function the Motif hints name, moving included: dropped, since the Motif
// hints say what such a window needs (no decorations, its functions).
void dropOverrideType(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_atom_t types = internedAtom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t override = internedAtom(connection, "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE");
    if (types == XCB_ATOM_NONE || override == XCB_ATOM_NONE)
        return;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, types, XCB_ATOM_ATOM, 0, 32), nullptr);
    if (!reply)
        return;
    QList<xcb_atom_t> kept;
    bool dropped = false;
    if (reply->format == 32) {
        const auto* listed = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i) {
            if (listed[i] == override)
                dropped = true;
            else
                kept.append(listed[i]);
        }
    }
    std::free(reply);
    if (dropped)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, types, XCB_ATOM_ATOM, 32,
                            uint32_t(kept.size()), kept.constData());
}

} // namespace
#endif

void setWindowManagerFunctions(QWidget* window, const WindowFunctions& functions)
{
#ifdef CORV_X11_HINTS
    // Only on X11 itself: the offscreen platform answers as X11 too, without a connection.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window->testAttribute(Qt::WA_WState_Created))
        return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const xcb_atom_t atom = internedAtom(connection, "_MOTIF_WM_HINTS");
    if (atom == XCB_ATOM_NONE)
        return;
    quint32 granted = 0;
    if (functions.move)
        granted |= kFunctionMove;
    if (functions.resize)
        granted |= kFunctionResize;
    if (functions.minimise)
        granted |= kFunctionMinimise;
    if (functions.maximise)
        granted |= kFunctionMaximise;
    if (functions.close)
        granted |= kFunctionClose;
    // No decorations: the window draws its frame.
    const quint32 hints[5] = {kHintFunctions | kHintDecorations, granted, 0, 0, 0};
    const auto native = xcb_window_t(window->winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, native, atom, atom, 32, 5, hints);
    dropOverrideType(connection, native);
    xcb_flush(connection);
#else
    Q_UNUSED(window);
    Q_UNUSED(functions);
#endif
}

} // namespace platform
