#pragma once

#include "designer/CardPictureReads.h"
#include "imaging/PictureLoads.h"
#include "layout/PickedPictures.h"
#include "platform/OffThread.h"

#include <QObject>

// Whether the card pictures a designer window reads off its thread have not all come yet: a
// file still read for a slot (picked, or of the opening), or a metafile still drawn.
inline bool picturesComing(const QObject &designer)
{
    const auto *reads = designer.findChild<CardPictureReads *>(QString(), Qt::FindDirectChildrenOnly);
    if (!reads)
        return false;
    for (const auto *work : reads->findChildren<OffThread *>(QString(), Qt::FindDirectChildrenOnly))
        if (work->running())
            return true;
    using layout::PictureSlot;
    for (const auto *loads : reads->findChildren<imaging::PictureLoads *>(QString(), Qt::FindDirectChildrenOnly))
        for (PictureSlot slot : {PictureSlot::Logo, PictureSlot::Logo2, PictureSlot::Signature, PictureSlot::Stamp,
                                 PictureSlot::Extra, PictureSlot::Background1, PictureSlot::Background2})
            if (loads->waiting(int(slot)))
                return true;
    return false;
}
