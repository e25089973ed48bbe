/*
 * Throws unless the application object is a QGuiApplication; qobject_cast also yields null when no
 * application exists.
 */
#include "report/engine/GuiApplication.h"

#include <QGuiApplication>
#include <stdexcept>

namespace report {

void RequireGuiApplication() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        throw std::logic_error("the report engine needs a QGuiApplication: create one before painting");
    }
}

}  // namespace report
