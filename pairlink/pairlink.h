/* pairlink: the registration control.
 *
 * A control module in the manner of an ActiveX control: a host loads libpairlink.so with dlopen,
 * looks up the four module entries with dlsym, asks DllGetClassObject for the class factory of
 * PAIRLINK_CLSID_PAIRLINK, creates the control and then reaches it only by DISPID, through the
 * function table of PairlinkControl. Everything a host needs is in this header.
 *
 *     PairlinkDllGetClassObjectFn getClassObject =
 *         (PairlinkDllGetClassObjectFn)dlsym(module, "DllGetClassObject");
 *     PairlinkClassFactory* factory = NULL;
 *     PairlinkControl* control = NULL;
 *     getClassObject(&PAIRLINK_CLSID_PAIRLINK, &PAIRLINK_IID_CLASSFACTORY, (void**)&factory);
 *     factory->vtbl->CreateInstance(factory, &PAIRLINK_IID_DPAIRLINK, (void**)&control);
 *     factory->vtbl->Release(factory);
 *     PairlinkValue port = {PAIRLINK_VT_TEXT, {.text = "2001"}};
 *     control->vtbl->PutProperty(control, PAIRLINK_DISPID_MYPORT, &port);
 *     control->vtbl->Call(control, PAIRLINK_DISPID_REGISTER);
 *     control->vtbl->Release(control);
 *
 * The module needs libbeacon.so (found beside it first): without it, dlopen fails. A control is
 * apartment-threaded: create, call and release it on one thread, the host's user-interface
 * thread. Register blocks that thread for as long as the registration takes (at most about
 * 5 seconds).
 */
#ifndef PAIRLINK_H
#define PAIRLINK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(PAIRLINK_BUILDING)
#define PAIRLINK_API __attribute__((visibility("default")))
#else
#define PAIRLINK_API
#endif

/* ---- Result codes ------------------------------------------------------------------------ */

/* Every entry returns one of these: zero or positive is success, negative is failure. */
typedef int32_t PairlinkResult;

#define PAIRLINK_SUCCEEDED(result) ((PairlinkResult)(result) >= 0)

#define PAIRLINK_S_OK ((PairlinkResult)0)
/* Success with a "no" answer: DllCanUnloadNow when objects are alive, IsModified when clean. */
#define PAIRLINK_S_FALSE ((PairlinkResult)1)
/* The object does not offer the asked interface id. */
#define PAIRLINK_E_NOINTERFACE ((PairlinkResult)0x80004002)
/* A required pointer argument is NULL. */
#define PAIRLINK_E_POINTER ((PairlinkResult)0x80004003)
/* An argument is out of its range (a negative rectangle, a saved state of the wrong size). */
#define PAIRLINK_E_INVALIDARG ((PairlinkResult)0x80070057)
/* DllGetClassObject: the module has no class with that class id. */
#define PAIRLINK_CLASS_E_CLASSNOTAVAILABLE ((PairlinkResult)0x80040111)
/* No member with that DISPID, or the member is not of the kind asked (a property called as a
 * method, a method read or written as a property). */
#define PAIRLINK_DISP_E_MEMBERNOTFOUND ((PairlinkResult)0x80020003)
/* PutProperty: the value does not convert to the property's type; the property is unchanged. */
#define PAIRLINK_DISP_E_TYPEMISMATCH ((PairlinkResult)0x80020005)
/* DllRegisterServer / DllUnregisterServer: the type library step failed; the classes were not
 * tried. */
#define PAIRLINK_SELFREG_E_TYPELIB ((PairlinkResult)0x80040200)
/* DllRegisterServer / DllUnregisterServer: the type library step succeeded, the class step
 * failed. */
#define PAIRLINK_SELFREG_E_CLASS ((PairlinkResult)0x80040201)
/* Register: a text property is longer than PAIRLINK_MAX_TEXT characters. Nothing was handed to
 * Beacon and Result is unchanged. */
#define PAIRLINK_E_TEXTTOOLONG ((PairlinkResult)0x80040300)
/* Load: the saved state is not of a version this control reads. */
#define PAIRLINK_E_UNKNOWNVERSION ((PairlinkResult)0x80040301)
/* AboutBox, Activate: the host has no QApplication, so there is nothing to show a window on. */
#define PAIRLINK_E_NOGUI ((PairlinkResult)0x80040302)

/* ---- Ids --------------------------------------------------------------------------------- */

typedef struct PairlinkGuid {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
} PairlinkGuid;

/* Type library PAIRLINKLib 1.0: {6816F28C-03AA-41DA-BE8C-D254D8FE8826} */
static const PairlinkGuid PAIRLINK_LIBID_PAIRLINKLIB = {
    0x6816F28C, 0x03AA, 0x41DA, {0xBE, 0x8C, 0xD2, 0x54, 0xD8, 0xFE, 0x88, 0x26}};
/* Dispatch interface _DPairlink: {437CF57C-F39D-432B-9053-B72F998D42F9} */
static const PairlinkGuid PAIRLINK_IID_DPAIRLINK = {
    0x437CF57C, 0xF39D, 0x432B, {0x90, 0x53, 0xB7, 0x2F, 0x99, 0x8D, 0x42, 0xF9}};
/* Event interface _DPairlinkEvents (no members): {EDDB52C6-D042-43AC-BB11-888C25C0ADED} */
static const PairlinkGuid PAIRLINK_IID_DPAIRLINKEVENTS = {
    0xEDDB52C6, 0xD042, 0x43AC, {0xBB, 0x11, 0x88, 0x8C, 0x25, 0xC0, 0xAD, 0xED}};
/* Control class Pairlink, ProgID "PAIRLINK.PairlinkCtrl.1":
 * {6532BD63-4A0D-4F1D-AEA2-4E4987AC621F} */
static const PairlinkGuid PAIRLINK_CLSID_PAIRLINK = {
    0x6532BD63, 0x4A0D, 0x4F1D, {0xAE, 0xA2, 0x4E, 0x49, 0x87, 0xAC, 0x62, 0x1F}};
/* Property page class, ProgID "PAIRLINK.PairlinkPropPage.1":
 * {9D910089-5725-48FE-BE59-F41C846749BA} */
static const PairlinkGuid PAIRLINK_CLSID_PAIRLINKPROPPAGE = {
    0x9D910089, 0x5725, 0x48FE, {0xBE, 0x59, 0xF4, 0x1C, 0x84, 0x67, 0x49, 0xBA}};
/* The function table PairlinkClassFactoryVtbl: {5CB5A943-87DA-430A-9D3A-B729C0E3825A} */
static const PairlinkGuid PAIRLINK_IID_CLASSFACTORY = {
    0x5CB5A943, 0x87DA, 0x430A, {0x9D, 0x3A, 0xB7, 0x29, 0xC0, 0xE3, 0x82, 0x5A}};
/* The function table PairlinkPropertyPageVtbl: {E1D4A3B9-5B4A-453A-9EFC-D65BDE4DE236} */
static const PairlinkGuid PAIRLINK_IID_PROPERTYPAGE = {
    0xE1D4A3B9, 0x5B4A, 0x453A, {0x9E, 0xFC, 0xD6, 0x5B, 0xDE, 0x4D, 0xE2, 0x36}};

/* ---- Dispatch interface _DPairlink ------------------------------------------------------- */

typedef int32_t PairlinkDispId;

/* Properties, readable and writable; the type a property holds and its value at creation. */
#define PAIRLINK_DISPID_REGSVRADDR 1 /* text, "": address of the registration server (the DVR) */
#define PAIRLINK_DISPID_REGSVRPORT 2 /* int16, 80: port of the registration server */
#define PAIRLINK_DISPID_IPADDR 3     /* text, "": an IP address handed over with the registration */
#define PAIRLINK_DISPID_ETHERADDR 4  /* text, "": the registering machine's MAC text */
#define PAIRLINK_DISPID_USERNAME 5   /* text, "": user name of the registration */
#define PAIRLINK_DISPID_USERPASS 6   /* text, "": password of the registration */
#define PAIRLINK_DISPID_RESULT 7     /* int16, 0: low 16 bits of the last Beacon_Register result */
#define PAIRLINK_DISPID_MYPORT 8     /* int16, 0: the port the registering machine listens on */
#define PAIRLINK_DISPID_CLIENTNAME 9 /* text, "": the name under which the machine registers */
/* Methods, no arguments and no result. */
#define PAIRLINK_DISPID_REGISTER 10
#define PAIRLINK_DISPID_ABOUTBOX (-552)

/* The longest text Register hands over: each goes to Beacon in a buffer of 128 bytes. */
#define PAIRLINK_MAX_TEXT 127

typedef enum PairlinkValueType {
    PAIRLINK_VT_EMPTY = 0,
    PAIRLINK_VT_I2 = 2,  /* i2 */
    PAIRLINK_VT_I4 = 3,  /* i4 */
    PAIRLINK_VT_TEXT = 8 /* text: 8-bit, NUL-terminated */
} PairlinkValueType;

typedef struct PairlinkValue {
    int32_t type; /* a PairlinkValueType */
    union {
        int16_t i2;
        int32_t i4;
        const char* text;
    } u;
} PairlinkValue;

/* ---- The control ------------------------------------------------------------------------- */

typedef struct PairlinkRect {
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
} PairlinkRect;

/* Size of the control's saved state: its version, 1.0, as a little-endian 32-bit number with
 * the major version in the high half. None of the nine properties is saved. */
#define PAIRLINK_SAVED_STATE_SIZE 4

typedef struct PairlinkControl PairlinkControl;

typedef struct PairlinkControlVtbl {
    uint32_t (*AddRef)(PairlinkControl* self);
    /* Releasing the last reference destroys the control. */
    uint32_t (*Release)(PairlinkControl* self);

    /* Reads a property into *value, typed as the property is (PAIRLINK_VT_I2 or
     * PAIRLINK_VT_TEXT). A text stays valid until that property is next written or the control
     * is destroyed. */
    PairlinkResult (*GetProperty)(PairlinkControl* self, PairlinkDispId dispid,
                                  PairlinkValue* value);
    /* Writes a property, converting the value to the property's type:
     * - to a text property: a text is copied; an i2 or i4 becomes its decimal text;
     * - to an int16 property: an i2 is taken as it is; an i4 or a text of decimal digits (with an
     *   optional leading "-") must lie within -32768..32767.
     * Anything else, PAIRLINK_VT_EMPTY included, gives PAIRLINK_DISP_E_TYPEMISMATCH and leaves
     * the property as it was. Every write that succeeds marks the control modified. */
    PairlinkResult (*PutProperty)(PairlinkControl* self, PairlinkDispId dispid,
                                  const PairlinkValue* value);
    /* Calls a method:
     * - PAIRLINK_DISPID_REGISTER: hands RegSvrAddr, RegSvrPort, IPAddr, MyPort, EtherAddr,
     *   UserName, UserPass and ClientName, in that order, to Beacon_Register and stores the low
     *   16 bits of its result, as a signed number, in Result (65535 reads -1, 65536 reads 0).
     *   Returns PAIRLINK_S_OK whatever Beacon answered: read Result for the outcome. Storing
     *   Result does not mark the control modified. Returns PAIRLINK_E_TEXTTOOLONG, without
     *   calling Beacon, when a text is longer than PAIRLINK_MAX_TEXT.
     * - PAIRLINK_DISPID_ABOUTBOX: shows the about dialog and returns when the user closes it. */
    PairlinkResult (*Call)(PairlinkControl* self, PairlinkDispId dispid);

    /* PAIRLINK_S_OK when a property was written since creation or the last Save or Load,
     * PAIRLINK_S_FALSE otherwise. */
    PairlinkResult (*IsModified)(PairlinkControl* self);
    /* Writes the saved state, PAIRLINK_SAVED_STATE_SIZE bytes, to state; clears the modified
     * mark. */
    PairlinkResult (*Save)(PairlinkControl* self, uint8_t* state);
    /* Reads a saved state: the properties keep their values; clears the modified mark. A state
     * of major version other than 1 gives PAIRLINK_E_UNKNOWNVERSION. */
    PairlinkResult (*Load)(PairlinkControl* self, const uint8_t* state, int32_t size);

    /* The control has no window of its own: the host draws it where it places it. painter is
     * the host's active QPainter*; bounds are in its coordinates. Fills bounds white, then draws
     * an ellipse touching its four sides with the painter's current pen and brush. */
    PairlinkResult (*Draw)(PairlinkControl* self, void* painter, const PairlinkRect* bounds);
    /* The class ids of the control's property pages: sets *pages to a list owned by the module
     * and *count to its length (one: PAIRLINK_CLSID_PAIRLINKPROPPAGE). */
    PairlinkResult (*GetPropertyPages)(PairlinkControl* self, const PairlinkGuid** pages,
                                       int32_t* count);
} PairlinkControlVtbl;

struct PairlinkControl {
    const PairlinkControlVtbl* vtbl;
};

/* ---- The property page ------------------------------------------------------------------- */

typedef struct PairlinkPropertyPage PairlinkPropertyPage;

typedef struct PairlinkPropertyPageVtbl {
    uint32_t (*AddRef)(PairlinkPropertyPage* self);
    uint32_t (*Release)(PairlinkPropertyPage* self);
    /* Builds the page as a child of parent (a QWidget*, or NULL for a window of its own) and
     * sets *page to it (a QWidget*). Its window title is the page's caption, its size the
     * page's size. The page object owns the widget until Deactivate or its last Release. */
    PairlinkResult (*Activate)(PairlinkPropertyPage* self, void* parent, void** page);
    PairlinkResult (*Deactivate)(PairlinkPropertyPage* self);
} PairlinkPropertyPageVtbl;

struct PairlinkPropertyPage {
    const PairlinkPropertyPageVtbl* vtbl;
};

/* ---- Class factory ----------------------------------------------------------------------- */

typedef struct PairlinkClassFactory PairlinkClassFactory;

typedef struct PairlinkClassFactoryVtbl {
    uint32_t (*AddRef)(PairlinkClassFactory* self);
    uint32_t (*Release)(PairlinkClassFactory* self);
    /* Creates an object of the factory's class: a PairlinkControl* for iid
     * PAIRLINK_IID_DPAIRLINK, a PairlinkPropertyPage* for PAIRLINK_IID_PROPERTYPAGE. Any other
     * iid gives PAIRLINK_E_NOINTERFACE and *object NULL. */
    PairlinkResult (*CreateInstance)(PairlinkClassFactory* self, const PairlinkGuid* iid,
                                     void** object);
    /* Non-zero lock keeps DllCanUnloadNow answering PAIRLINK_S_FALSE until unlocked. */
    PairlinkResult (*LockServer)(PairlinkClassFactory* self, int32_t lock);
} PairlinkClassFactoryVtbl;

struct PairlinkClassFactory {
    const PairlinkClassFactoryVtbl* vtbl;
};

/* ---- Module entries ---------------------------------------------------------------------- */

/* Sets *factory to the class factory for clsid (PAIRLINK_CLSID_PAIRLINK or
 * PAIRLINK_CLSID_PAIRLINKPROPPAGE); iid must be PAIRLINK_IID_CLASSFACTORY. */
PAIRLINK_API PairlinkResult DllGetClassObject(const PairlinkGuid* clsid, const PairlinkGuid* iid,
                                              void** factory);

/* PAIRLINK_S_OK when no object of the module is alive and no factory holds a lock,
 * PAIRLINK_S_FALSE otherwise. */
PAIRLINK_API PairlinkResult DllCanUnloadNow(void);

/* Self-registration: writes the registration data to the per-user registry file
 * $XDG_DATA_HOME/tillcast/pairlink-registry.ini ($HOME/.local/share when XDG_DATA_HOME is not
 * set), keeping every other entry in it: first the type library PAIRLINKLib 1.0 with the
 * dispatch and event interfaces, then the control and property page classes with their ProgIDs.
 * Returns PAIRLINK_S_OK, PAIRLINK_SELFREG_E_TYPELIB or PAIRLINK_SELFREG_E_CLASS. */
PAIRLINK_API PairlinkResult DllRegisterServer(void);

/* Removes what DllRegisterServer wrote, type library first, then the classes; deletes the file
 * when nothing else is left in it. Returns the same codes as DllRegisterServer. */
PAIRLINK_API PairlinkResult DllUnregisterServer(void);

typedef PairlinkResult (*PairlinkDllGetClassObjectFn)(const PairlinkGuid*, const PairlinkGuid*,
                                                      void**);
typedef PairlinkResult (*PairlinkDllCanUnloadNowFn)(void);
typedef PairlinkResult (*PairlinkDllRegisterServerFn)(void);
typedef PairlinkResult (*PairlinkDllUnregisterServerFn)(void);

#ifdef __cplusplus
}
#endif

#endif
