#pragma once

// The buckets the created-cards chart groups cards into, in the order the screen offers them.
enum class CreateCardInterval { Day, Week, Month, Year };
