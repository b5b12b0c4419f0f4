#include "platform/render/LibraryThreads.h"
#include "platform/render/Picture.h"
#include "platform/render/TextDrawing.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Draws a line of text in `size` points (each size a set of fonts the layout has not asked for).
void drawText(double size)
{
    render::Picture picture(200, 60);
    cairo_t* cr = cairo_create(picture.surface());
    {
        render::TextPainter painter(cr);
        painter.drawLines({ "登录滑雪 Ski" }, ui::Font::system(size), ui::Color::white(0), ui::Rect(0, 0, 200, 60),
            ui::TextAlignment::Left, render::TextPainter::Vertical::Top);
    }
    cairo_destroy(cr);
}

// From here on no thread can be made: the user's threads are limited to none (as another user
// when run as root, whom the limit does not bind).
void refuseNewThreads()
{
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        _exit(3);
    const rlimit none { 0, 0 };
    if (::setrlimit(RLIMIT_NPROC, &none) != 0)
        _exit(4);
}

}

// The text layout makes a thread for each new set of fonts, long after the start: when the system
// will not make it, the program says so and ends with status 1 (GLib's own end is a trap and a
// core dump).
TEST(LibraryThreadsDeathTest, AFontThreadThatCannotBeMadeEndsTheProgramWithStatusOneSayingWhich)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            render::endPlainlyWhenLibraryThreadsFail();
            drawText(15);
            refuseNewThreads();
            drawText(37.5);
            _exit(0);
        },
        ::testing::ExitedWithCode(1),
        "cannot go on: no thread could be made for the library thread \\[pango\\] FcFontSet[A-Za-z]+ \\(Resource temporarily unavailable\\)");
}
