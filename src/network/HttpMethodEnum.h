/*
 * Names the HTTP methods a level service request can use.
 */
#pragma once

enum class HttpMethodEnum : int { GET = 0, POST = 1 };
