/*
 * Builds the window for the mode in which DVRs connect in, giving LanWindow a ListeningChannels
 * model and this design.
 */
#include "frmstatic.h"

#include "listeningchannels.h"
#include "modecaptions.h"

namespace {

LanWindowDesign design() {
    return {QStringLiteral("frmStatic"),
            kStaticListenCaption,
            QStringLiteral("DVR=Client"),
            false,
            {QStringLiteral("Not Connected"), QStringLiteral("Listening"),
             QStringLiteral("Connected"), QStringLiteral("Sending")}};
}

}  // namespace

FrmStatic::FrmStatic(Environment& environment, QWidget* parent)
    : LanWindow(environment, design(), new ListeningChannels(environment), parent) {}
