/*
 * Defers the answer to a later turn of the main loop, where the started flag, completion and
 * picture are read as they then stand.
 */
#include "platform/sdk/picker/Albumry.h"

#include "platform/core/RunLoop.h"

namespace picker {

Albumry& Albumry::shared()
{
    static Albumry* album = new Albumry;
    return *album;
}

void Albumry::reset()
{
    m_completion = nullptr;
    m_next = nullptr;
    m_started = false;
}

void Albumry::startWithVC(ui::ViewController&)
{
    m_started = true;
    // The completion is set after the start: read it when the answer goes.
    core::RunLoop::main().post([this] {
        // Two starts before the loop turns post two tasks; the first clears the flag and the
        // second stops here, so one answer goes out.
        if (!m_started)
            return;
        m_started = false;
        auto completion = m_completion;
        if (!completion)
            return;
        if (m_next)
            completion(*this, std::nullopt, m_next);
        else
            completion(*this, std::string("no picture was chosen"), nullptr);
    });
}

}
