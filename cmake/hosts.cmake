# Hosts and shared constants are build settings; the defaults point at the local
# stand-in service. Environment variables of the same names override them at run time.
set(PZR_SERVICE_URL "http://127.0.0.1:8385" CACHE STRING "service host")
set(PZR_FORUM_URL "http://127.0.0.1:8385" CACHE STRING "forum host")
set(PZR_STATIC_URL "http://127.0.0.1:8385" CACHE STRING "static file host")
set(PZR_BANNER_URL "http://127.0.0.1:8385" CACHE STRING "banner host")
# The hosting sponsor's referral address behind the last toolbar button.
set(PZR_SPONSOR_URL "http://127.0.0.1:8385/sponsor.html" CACHE STRING "hosting sponsor page")

# Shared with the service: the seven-character constant of the request password.
set(PZR_REQUEST_CONSTANT "pzR3v8c" CACHE STRING "request password constant (7 characters)")
string(LENGTH "${PZR_REQUEST_CONSTANT}" _len)
if(NOT _len EQUAL 7)
  message(FATAL_ERROR "PZR_REQUEST_CONSTANT must be seven characters")
endif()
