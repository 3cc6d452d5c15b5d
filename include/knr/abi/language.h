/* The binary interface of the language manager "KNRLanguage.dll", the language modules
 * "KNRLanguage_*.dll" and the picture module "KNRResource.dll": the one declaration that the
 * modules and the program's text service both include. Plain C types only: texts are UTF-8,
 * zero-terminated.
 *
 * Manager:
 *   int32_t GetAmountLanguages(char* folder, const char* pattern, char* version);
 *       Number of language modules in folder whose file name matches pattern ("*" stands
 *       for the language code) and whose version note reads exactly version ("a.b.c.d").
 *       folder and version are the caller's writable copies; the manager may shorten them
 *       (it removes a trailing "/" from folder) and never lengthens them.
 *   int32_t GetLanguages(char* folder, const char* pattern, char* version,
 *                        KnrLanguageRecord* records, int32_t capacity);
 *       Fills at most capacity records with the same modules, the neutral record "NTV"
 *       first, then by code; answers the number filled.
 *   char* GetCurrentLanguage(void);
 *       The user's language code ("ENU", "DEU", ...) from LC_ALL, LC_MESSAGES and LANG, or
 *       the code set with SetCurrentLanguage; allocated with malloc, the caller frees it.
 *   int32_t SetCurrentLanguage(const char* code);
 *       Makes code (1 to 4 letters) the answer of GetCurrentLanguage for this process, an
 *       empty code returns to the environment; answers 1, or 0 for an unusable code.
 *
 * Language module:
 *   int32_t GetStringByString(KnrTextSink sink, void* context, int32_t flags, const char* key);
 *       Hands the key's text to sink exactly once (the empty text when the key has none)
 *       and answers the text's length in bytes. flags is KNR_TEXT_EXPANDED: references to
 *       other keys ("${key}") are resolved.
 *   int32_t GetBitmapId(int32_t flags, const char* name);
 *       The picture's identifier in this module, or -1. flags is KNR_BITMAP_BY_NAME.
 *   int32_t GetBitmapResource(int32_t id, const unsigned char** data, uint32_t* size);
 *       Points data at the PNG bytes of picture id (module memory, valid while the module
 *       is loaded) and answers 1; answers 0 for an unknown id.
 *
 * Picture module:
 *   int32_t GetBitmapId(const char* name);
 *   int32_t GetBitmapResource(int32_t id, const unsigned char** data, uint32_t* size);
 */
#ifndef KNR_LANGUAGE_ABI_H
#define KNR_LANGUAGE_ABI_H

#include <stdint.h>

#ifdef __cplusplus
/* The modules' file names ("*" in the pattern stands for the language code) and exports. */
inline constexpr char kKnrLanguageManagerName[] = "KNRLanguage.dll";
inline constexpr char kKnrLanguageModulePattern[] = "KNRLanguage_*.dll";
inline constexpr char kKnrResourceModuleName[] = "KNRResource.dll";
inline constexpr char kKnrGetAmountLanguagesExport[] = "GetAmountLanguages";
inline constexpr char kKnrGetLanguagesExport[] = "GetLanguages";
inline constexpr char kKnrGetCurrentLanguageExport[] = "GetCurrentLanguage";
inline constexpr char kKnrSetCurrentLanguageExport[] = "SetCurrentLanguage";
inline constexpr char kKnrGetStringByStringExport[] = "GetStringByString";
inline constexpr char kKnrGetBitmapIdExport[] = "GetBitmapId";
inline constexpr char kKnrGetBitmapResourceExport[] = "GetBitmapResource";

extern "C" {
#endif

/* Byte sizes of the four record buffers, terminator included. */
enum {
    KNR_LANGUAGE_CODE_BYTES = 10,
    KNR_LANGUAGE_NAME_BYTES = 50,
    KNR_LANGUAGE_PATH_BYTES = 1000,
    KNR_LANGUAGE_EXTRA_BYTES = 18
};

/* One language as the manager describes it. The caller owns the four buffers; the manager
 * writes zero-terminated texts that fit them. extra holds the language's ISO 639-1 tag
 * ("en"; empty for the neutral record). */
typedef struct KnrLanguageRecord {
    char* code;
    char* name;
    char* modulePath;
    char* extra;
} KnrLanguageRecord;

/* Receives one text: length bytes at text (not necessarily zero-terminated). */
typedef void (*KnrTextSink)(void* context, const char* text, uint32_t length);

enum { KNR_TEXT_EXPANDED = 1, KNR_BITMAP_BY_NAME = 1 };

typedef int32_t KnrGetAmountLanguagesFn(char* folder, const char* pattern, char* version);
typedef int32_t KnrGetLanguagesFn(char* folder, const char* pattern, char* version, KnrLanguageRecord* records,
                                  int32_t capacity);
typedef char* KnrGetCurrentLanguageFn(void);
typedef int32_t KnrSetCurrentLanguageFn(const char* code);

typedef int32_t KnrGetStringByStringFn(KnrTextSink sink, void* context, int32_t flags, const char* key);
typedef int32_t KnrLanguageBitmapIdFn(int32_t flags, const char* name);
typedef int32_t KnrResourceBitmapIdFn(const char* name);
typedef int32_t KnrGetBitmapResourceFn(int32_t id, const unsigned char** data, uint32_t* size);

#ifdef __cplusplus
}
#endif

#endif /* KNR_LANGUAGE_ABI_H */
