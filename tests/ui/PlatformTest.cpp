// The platform the windows run on: X11 through XWayland on a Wayland session, so that they keep
// the places they ask for, unless the user chose one.
#include "ui/Widgets_p.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

TEST(Platform, WaylandSessionsWithAnXDisplayRunOnX11UnlessTheUserChose)
{
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> environment;
        const char16_t* platform;
    } cases[] = {
        {"WaylandWithXWayland", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, u"xcb;wayland"},
        {"SessionTypeOnly", {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}}, u"xcb;wayland"},
        {"UserChoseWayland", {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, u""},
        {"NoXDisplay", {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}}, u""},
        {"X11Session", {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, u""},
        {"NoDesktop", {}, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment;
        for (const auto& [name, value] : c.environment)
            environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        EXPECT_EQ(PlatformForPlacedWindows(environment), String::fromUtf16(c.platform));
    }
}

}  // namespace
