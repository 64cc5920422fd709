#pragma once

// Reading times back as local date-times converts every stored second through the C library's
// time zone. Without TZ set, glibc looks at /etc/localtime again on each conversion (Qt calls
// tzset() every time), which dominates loading a large collection. Naming the same zone file
// in TZ keeps the very same zone and lets the C library reuse what it read.
namespace LocalTimeZone {

// Sets TZ to ":/etc/localtime" when TZ is unset and that file exists. Call first thing in main.
void useCachedZone();

}  // namespace LocalTimeZone
