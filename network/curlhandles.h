// Owners for the libcurl objects of the transfer worker.
#pragma once

#include <curl/curl.h>

#include <memory>

namespace Http {

// Calls libcurl's own release function for the object.
template <auto Release>
struct CurlRelease {
    template <typename T>
    void operator()(T* object) const {
        Release(object);
    }
};

using UniqueEasy = std::unique_ptr<CURL, CurlRelease<curl_easy_cleanup>>;
using UniqueMulti = std::unique_ptr<CURLM, CurlRelease<curl_multi_cleanup>>;
using UniqueMime = std::unique_ptr<curl_mime, CurlRelease<curl_mime_free>>;
using UniqueSlist = std::unique_ptr<curl_slist, CurlRelease<curl_slist_free_all>>;

}  // namespace Http
