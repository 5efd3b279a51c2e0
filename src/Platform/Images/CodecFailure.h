#pragma once

// Why an encoder adapter produced nothing: the codec is absent at run time, or it ran and failed.
enum class CodecFailure { encoderMissing, failed };
