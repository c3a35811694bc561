#pragma once
// What the wizard window's tests share: the posted events run, the wizard's choices kept for one
// test, and a page's name.

#include "app/globalvar.h"
#include "shell/framebase.h"

#include <QCoreApplication>

#include <string>

namespace navtest {

inline void ProcessPosted()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Keeps the wizard's choices of g_Var for one test.
class CChoicesGuard
{
public:
    CChoicesGuard()
        : m_device(g_Var.DeviceMode)
        , m_setup(g_Var.SetupMethod)
        , m_wl(g_Var.WlMethod)
    {
    }
    ~CChoicesGuard()
    {
        g_Var.DeviceMode = m_device;
        g_Var.SetupMethod = m_setup;
        g_Var.WlMethod = m_wl;
    }

private:
    int m_device, m_setup, m_wl;
};

inline std::string NameOf(const TFrameBase* page)
{
    return page ? page->objectName().toStdString() : std::string("none");
}

} // namespace navtest
