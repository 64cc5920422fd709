#pragma once

#include "model/MetaCard.h"
#include "model/Tag.h"
#include "project/MetaCardProject.h"
#include "project/Project.h"
#include "store/Rows.h"

#include <QStringList>

// The in-memory types to and from their row forms.

// A card from its stored row: id, title, content and times; no tags or relations.
MetaCard metaCardFromRow(const MetaCardRow& row);
// A card from its trash row, with the given tag names; no relations.
MetaCard metaCardFromTrashRow(const MetaCardTrashRow& row, QStringList tags);
// Values for the table of cards: createdAt only when the card has one, updatedAt = now.
MetaCardRowValues toMetaCardRow(const MetaCard& card);
// Values for the trash: tags as a JSON array text only when there are tags, createdAt only
// when the card has one, updatedAt = now (the time of deletion).
MetaCardTrashRowValues toDeletedMetaCardRow(const MetaCard& card);

Tag tagFromRow(const TagRow& row, qint64 count);

// A project from its row, with the member count; its tree read from the stored text.
Project projectFromRow(const ProjectRow& row, qint64 count = 0);
// The row to store: id, name, the tree's JSON text, createdAt, updatedAt = now.
ProjectRowValues toProjectRow(const Project& project);

MetaCardProject metaCardProjectFromRow(const MetaCardProjectRow& row);
// The values to insert: the card and project ids; used_at stays NULL, and the row's id and
// created time are made at insert.
MetaCardProjectRowValues toMetaCardProjectRow(const MetaCardProject& membership);
