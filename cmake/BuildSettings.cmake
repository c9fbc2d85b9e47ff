# Station defaults fixed at build time. Override any of them with -D<NAME>=<value> when configuring.

set(TARNGND_GND_DEFAULT_IP "192.168.1.100" CACHE STRING
    "Default address of the ground-station server (-gnd_ip overrides it at run time)")
set(TARNGND_GND_DEFAULT_PORT 1111 CACHE STRING
    "Default port of the ground-station server (-gnd_port overrides it at run time)")
set(TARNGND_UPLOAD_HOST "telemetry.tarn1.example.org" CACHE STRING
    "Host of the community server the packets are uploaded to (https, port 8080, path /api/)")
set(TARNGND_DEFAULT_SATELLITE_ID 58471 CACHE STRING
    "NORAD catalogue number tracked until the user sets another one")
set(TARNGND_TLE_CATALOGUE_URL "https://celestrak.org/NORAD/elements/active.txt" CACHE STRING
    "Catalogue of active satellites the element sets are downloaded from (the settings store's Tracking/catalogueUrl overrides it)")
set(TARNGND_CONTACT_EMAIL "groundstation@tarn1.example.org" CACHE STRING
    "Contact address shown in the about dialog")
set(TARNGND_WEB_PAGE "https://tarn1.example.org" CACHE STRING
    "Project web page shown in the about dialog")

if(NOT TARNGND_DEFAULT_SATELLITE_ID MATCHES "^[0-9][0-9][0-9][0-9][0-9]$")
  message(FATAL_ERROR "TARNGND_DEFAULT_SATELLITE_ID must be a five-digit catalogue number")
endif()
if(NOT TARNGND_GND_DEFAULT_PORT MATCHES "^[0-9]+$")
  message(FATAL_ERROR "TARNGND_GND_DEFAULT_PORT must be a port number")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/buildsettings.h.in
               ${CMAKE_BINARY_DIR}/generated/buildsettings.h @ONLY)
