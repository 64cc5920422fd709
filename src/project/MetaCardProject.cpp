/*
 * Converts a card's project link to and from its stored row; reading keeps usedAt, while writing
 * sets only the two ids.
 */
#include "project/MetaCardProject.h"

MetaCardProject MetaCardProject::fromRow(const MetaCardProjectRow& row) {
    return MetaCardProject{
        .metaCardId = row.metaCardId, .projectId = row.projectId, .usedAt = row.usedAt};
}

MetaCardProjectRowValues MetaCardProject::toRow() const {
    MetaCardProjectRowValues values;
    values.metaCardId = metaCardId;
    values.projectId = projectId;
    return values;
}
