/*
 * Implements the control a host sees. kVtbl maps each slot of PairlinkControlVtbl to a static
 * function that recovers the ControlObject with self, checks the host's pointers and forwards
 * properties, Register, IsModified, Save and Load to the PairlinkCtrl member. The about box, Draw
 * and GetPropertyPages are answered here because they need Qt or module constants rather than
 * control state. An object starts with one reference, owned by the caller of create, and the
 * release that reaches zero deletes it along with its PairlinkCtrl and ModuleUsage.
 */
#include "controlobject.h"

#include <QApplication>
#include <QPainter>
#include <QRect>

#include "aboutdialog.h"
#include "placeholderfigure.h"

// Entries are filled by position, so their order must match the field order of
// PairlinkControlVtbl, since a host calls by slot.
const PairlinkControlVtbl ControlObject::kVtbl = {
    &ControlObject::addRef,      &ControlObject::release,
    &ControlObject::getProperty, &ControlObject::putProperty,
    &ControlObject::call,        &ControlObject::isModified,
    &ControlObject::save,        &ControlObject::load,
    &ControlObject::draw,        &ControlObject::getPropertyPages,
};

ControlObject::ControlObject() : PairlinkControl{&kVtbl} {}

PairlinkControl* ControlObject::create() { return new ControlObject; }

ControlObject* ControlObject::self(PairlinkControl* control) {
    return static_cast<ControlObject*>(control);
}

uint32_t ControlObject::addRef(PairlinkControl* control) { return ++self(control)->references_; }

// The decrement and the value read back are one atomic step, so two releases at once cannot both
// see zero and delete twice.
uint32_t ControlObject::release(PairlinkControl* control) {
    const uint32_t left = --self(control)->references_;
    if (left == 0) {
        delete self(control);
    }
    return left;
}

PairlinkResult ControlObject::getProperty(PairlinkControl* control, PairlinkDispId dispid,
                                          PairlinkValue* value) {
    if (!value) {
        return PAIRLINK_E_POINTER;
    }
    return self(control)->ctrl_.getProperty(dispid, *value);
}

PairlinkResult ControlObject::putProperty(PairlinkControl* control, PairlinkDispId dispid,
                                          const PairlinkValue* value) {
    if (!value) {
        return PAIRLINK_E_POINTER;
    }
    return self(control)->ctrl_.putProperty(dispid, *value);
}

PairlinkResult ControlObject::call(PairlinkControl* control, PairlinkDispId dispid) {
    switch (dispid) {
        case PAIRLINK_DISPID_REGISTER:
            return self(control)->ctrl_.registerWithBeacon();
        case PAIRLINK_DISPID_ABOUTBOX: {
            // With no QApplication, whether only a QCoreApplication or nothing, there is nothing
            // to show a dialog on, so the call fails before any widget is built.
            if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
                return PAIRLINK_E_NOGUI;
            }
            // The dialog is parented to the active window when there is one, and exec blocks this
            // thread until the user closes it.
            AboutDialog dialog(QApplication::activeWindow());
            dialog.exec();
            return PAIRLINK_S_OK;
        }
        default:
            return PAIRLINK_DISP_E_MEMBERNOTFOUND;
    }
}

// Maps the flag onto the two success codes, so a clean control still succeeds, with
// PAIRLINK_S_FALSE.
PairlinkResult ControlObject::isModified(PairlinkControl* control) {
    return self(control)->ctrl_.isModified() ? PAIRLINK_S_OK : PAIRLINK_S_FALSE;
}

// state must hold PAIRLINK_SAVED_STATE_SIZE bytes; only null is checked here.
PairlinkResult ControlObject::save(PairlinkControl* control, uint8_t* state) {
    if (!state) {
        return PAIRLINK_E_POINTER;
    }
    self(control)->ctrl_.save(state);
    return PAIRLINK_S_OK;
}

PairlinkResult ControlObject::load(PairlinkControl* control, const uint8_t* state, int32_t size) {
    if (!state) {
        return PAIRLINK_E_POINTER;
    }
    return self(control)->ctrl_.load(state, size);
}

PairlinkResult ControlObject::draw(PairlinkControl*, void* painter, const PairlinkRect* bounds) {
    if (!painter || !bounds) {
        return PAIRLINK_E_POINTER;
    }
    // Zero sizes pass and give an empty rectangle; only negative ones fail, so {10, 20, 0, 5}
    // succeeds while {10, 20, -1, 5} gives PAIRLINK_E_INVALIDARG.
    if (bounds->width < 0 || bounds->height < 0) {
        return PAIRLINK_E_INVALIDARG;
    }
    // The void* is taken as the host's QPainter* without any check, as the header's contract
    // states.
    paintPlaceholder(*static_cast<QPainter*>(painter),
                     QRect(bounds->left, bounds->top, bounds->width, bounds->height));
    return PAIRLINK_S_OK;
}

PairlinkResult ControlObject::getPropertyPages(PairlinkControl*, const PairlinkGuid** pages,
                                               int32_t* count) {
    // The list points at a module constant, so the host must not free it.
    if (!pages || !count) {
        return PAIRLINK_E_POINTER;
    }
    *pages = &PAIRLINK_CLSID_PAIRLINKPROPPAGE;
    *count = 1;
    return PAIRLINK_S_OK;
}
