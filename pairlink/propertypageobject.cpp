/*
 * Implements the property page behind a C vtable whose entries are static functions, each
 * recovering the object from the page pointer through self, which works because the object derives
 * from PairlinkPropertyPage. create hands the object out holding one reference, and release
 * deletes it when the count reaches zero. Each activate builds a fresh page widget, which
 * deactivate or the destructor deletes.
 */
#include "propertypageobject.h"

#include <QApplication>

#include "pairlinkproppage.h"

// The initializer is positional, so these entries must follow the field order of
// PairlinkPropertyPageVtbl.
const PairlinkPropertyPageVtbl PropertyPageObject::kVtbl = {
    &PropertyPageObject::addRef,
    &PropertyPageObject::release,
    &PropertyPageObject::activate,
    &PropertyPageObject::deactivate,
};

PropertyPageObject::PropertyPageObject() : PairlinkPropertyPage{&kVtbl} {}

PropertyPageObject::~PropertyPageObject() { delete widget_; }

PairlinkPropertyPage* PropertyPageObject::create() { return new PropertyPageObject; }

PropertyPageObject* PropertyPageObject::self(PairlinkPropertyPage* page) {
    return static_cast<PropertyPageObject*>(page);
}

uint32_t PropertyPageObject::addRef(PairlinkPropertyPage* page) {
    return ++self(page)->references_;
}

uint32_t PropertyPageObject::release(PairlinkPropertyPage* page) {
    const uint32_t left = --self(page)->references_;
    if (left == 0) {
        delete self(page);
    }
    return left;
}

PairlinkResult PropertyPageObject::activate(PairlinkPropertyPage* page, void* parent,
                                            void** widget) {
    if (!widget) {
        return PAIRLINK_E_POINTER;
    }
    *widget = nullptr;
    // Widgets need a QApplication, so a process running only a QCoreApplication gets
    // PAIRLINK_E_NOGUI, with *widget already set to null.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return PAIRLINK_E_NOGUI;
    }
    PropertyPageObject* object = self(page);
    // Deletes the widget from an earlier Activate; QPointer reads null if the host's frame already
    // deleted it, and deleting null does nothing.
    delete object->widget_;
    object->widget_ = new PairlinkPropPage(static_cast<QWidget*>(parent));
    *widget = static_cast<QWidget*>(object->widget_.data());
    return PAIRLINK_S_OK;
}

PairlinkResult PropertyPageObject::deactivate(PairlinkPropertyPage* page) {
    delete self(page)->widget_;
    return PAIRLINK_S_OK;
}
