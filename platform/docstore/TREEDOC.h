/* The document store: trees of named elements with typed, named attributes.
 *
 * One shared library (libTREEDOC.so) per process, so the host, the module
 * and the solver libraries pass handles to one another. Handles are 32-bit
 * numbers, 0 for none; a number is never given out twice within a process,
 * and a handle that is closed, deleted or was never given out is refused
 * (the call fails or returns 0/empty), never dereferenced.
 *
 * Documents are XML files whose root element is <root>; "progname",
 * "modulename" and "version" are written as its first attributes, so the
 * first bytes of a position file identify it. Every attribute is stored as
 * text (integers in decimal, doubles in their shortest exact form, binary
 * data in base64) and converts on reading: a double written is read back
 * bit for bit, a number written as text reads as that number. Attributes
 * keep their insertion order. An attribute and a child element may share
 * a name.
 *
 * Paths may be given in the stored form with backslashes and a drive
 * letter; they are converted to native paths on the way in.
 *
 * Strings returned as const char* stay valid until the attribute or
 * element is changed or deleted or its document is closed; callers copy
 * them at once. Missing values read as 0, 0.0 or "" (never null).
 *
 * Reading converts: leading blanks are skipped and the number at the front
 * of the text counts ("1.00" reads as 1.0 and as 1); integers read from a
 * fraction truncate toward zero, values beyond the range saturate, NaN and
 * a text without a number read as 0.
 *
 * Element and attribute names must be XML names (see
 * TREEDOC_MakeValidElementName); a set or add with another name is refused,
 * since the file could not be read back.
 *
 * All calls are serialised by one lock. Should the 32-bit handle space run
 * out, calls that would need a new handle fail.
 */
#ifndef PILE_TREEDOC_H
#define PILE_TREEDOC_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define TREEDOC_API __attribute__((visibility("default")))
#else
#define TREEDOC_API
#endif

typedef uint32_t TD_HANDLE; /* document, element or attribute; 0 = none */

/* The largest document file TREEDOC_OpenDoc reads (64 MiB); a larger one is
 * refused before a byte of it is read. */
#define TREEDOC_MAX_DOC_BYTES (64u * 1024u * 1024u)

/* Documents */
TREEDOC_API TD_HANDLE TREEDOC_OpenDoc(const char* path);       /* 0: missing, unreadable, larger than TREEDOC_MAX_DOC_BYTES or not a document; the file is left untouched */
TREEDOC_API TD_HANDLE TREEDOC_CreateDoc(const char* fileName); /* new document with an empty root element; "" for no file name */
TREEDOC_API int TREEDOC_SaveDoc(TD_HANDLE doc);                /* 1 on success, 0 without a file name; atomic: a failed save leaves the old file intact */
TREEDOC_API int TREEDOC_SaveDocAs(TD_HANDLE doc, const char* path); /* saves under the path, which then becomes the document's file name; whatever file is there is replaced (the caller asked), the one read too */
/* Why the last save of the document failed, "" after one that succeeded:
 * a document that would be larger than TREEDOC_MAX_DOC_BYTES is never
 * written (the store could not open it again; errno EFBIG), and the text
 * says so in German with both sizes; any other failure gives the system's
 * reason. */
TREEDOC_API const char* TREEDOC_GetSaveError(TD_HANDLE doc);
/* TREEDOC_SaveDoc checks first that the file in its place is still the
 * one read or last saved (the same file, size, time of change and bytes).
 * When another program replaced, rewrote or emptied it meanwhile, nothing
 * is saved (no file that goes with the document either), and
 * TREEDOC_GetSaveError says "<file> wurde seit dem Lesen geändert; nicht
 * gespeichert". TREEDOC_ChangedSinceRead: 1 when that is the case now.
 * TREEDOC_SaveDocAs under the same name replaces it: the user confirmed. */
TREEDOC_API int TREEDOC_ChangedSinceRead(TD_HANDLE doc);
/* Files that go with a document (a position's report beside it) are saved
 * with it. TREEDOC_WriteDocFile writes such a file beside its place, where
 * it waits; the document's next TREEDOC_SaveDoc writes the document beside
 * its own file, renames each waiting file into its place, then the
 * document into its. Until then the file in place stays as it was; what
 * waits goes when the document is closed or saved under another name. A
 * link in the place is followed (the file it names is replaced, the link
 * kept); a place that holds no regular file, or a file protected from
 * writing, is refused. A document file protected from writing is not
 * saved either. */
TREEDOC_API int TREEDOC_WriteDocFile(TD_HANDLE doc, const char* path, const void* bytes, int64_t size); /* 1: written, it waits (replacing what waited for the path); 0: nothing waits, TREEDOC_GetDocFileError says why */
/* A file that shows what the document holds, without the document naming
 * which version of it (a position's sketch pictures), must never be ahead
 * of the document after a crash: TREEDOC_WriteDocFileAfter writes it as
 * TREEDOC_WriteDocFile does, and the save renames it into its place after
 * the document. One that cannot be put there then keeps the file in place
 * (the document is saved; TREEDOC_GetDocFileError says why). */
TREEDOC_API int TREEDOC_WriteDocFileAfter(TD_HANDLE doc, const char* path, const void* bytes, int64_t size);
TREEDOC_API const char* TREEDOC_GetWaitingFile(TD_HANDLE doc, const char* path);  /* the temporary file holding what will replace the path, "" when nothing waits */
TREEDOC_API const char* TREEDOC_GetDocFileError(TD_HANDLE doc, const char* path); /* why the last write for the path failed ("<file>: <reason>"), "" when it did not */
TREEDOC_API int TREEDOC_DropDocFile(TD_HANDLE doc, const char* path);             /* what waits for the path goes; 1 when the document exists */
/* Reads that took the first of several entries of one name, below the
 * element (itself included), in document order: a child found by
 * TREEDOC_FindFirstChild while a later sibling has the same name (unless
 * the children of that name were walked on with TREEDOC_FindNextChild), an
 * attribute read by name while a later attribute of the element has the
 * same name. One line per element and name, "PATH\tNAME\tCOUNT\n": PATH
 * below the root with backslashes, NAME an element's name or "@" and an
 * attribute's, COUNT how many of that name there are. The text stays
 * valid until the next call for the document. */
TREEDOC_API const char* TREEDOC_GetFirstWins(TD_HANDLE element);
TREEDOC_API int TREEDOC_CloseDoc(TD_HANDLE doc);               /* 1 when the handle was an open document; all its handles die */
TREEDOC_API const char* TREEDOC_GetCompleteFileName(TD_HANDLE doc); /* absolute native path, "" when none */
TREEDOC_API TD_HANDLE TREEDOC_GetRootElement(TD_HANDLE doc);
TREEDOC_API TD_HANDLE TREEDOC_GetDocument(TD_HANDLE element);
/* How saves reach the disk: 1 (the default) fsyncs the new file before
 * the rename and its folder after it, so a saved file survives a power
 * cut; 0 renames only (atomic against a crash of the process, not of the
 * machine; for benchmarks and throw-away files). Returns the previous
 * setting. */
TREEDOC_API int TREEDOC_SetDurability(int fsync);

/* Elements */
TREEDOC_API TD_HANDLE TREEDOC_AddChildElement(TD_HANDLE parent, const char* name); /* appends; 0 for a name that is not a valid element name */
TREEDOC_API TD_HANDLE TREEDOC_FindFirstChild(TD_HANDLE parent, const char* name);
TREEDOC_API TD_HANDLE TREEDOC_FindNextChild(TD_HANDLE element, const char* name);
/* Children that have the attribute and whose text equals `text` byte for
 * byte (an int 3 matches "3"). */
TREEDOC_API TD_HANDLE TREEDOC_FindFirstChildWithAttr(TD_HANDLE parent, const char* attr, const char* text);
TREEDOC_API TD_HANDLE TREEDOC_FindNextChildWithAttr(TD_HANDLE element, const char* attr, const char* text);
TREEDOC_API TD_HANDLE TREEDOC_GetFirstChild(TD_HANDLE parent);
TREEDOC_API TD_HANDLE TREEDOC_GetNextChild(TD_HANDLE element);
TREEDOC_API TD_HANDLE TREEDOC_GetParentElement(TD_HANDLE element); /* 0 above the root */
TREEDOC_API const char* TREEDOC_GetElementName(TD_HANDLE element);
/* Every character that cannot stand in an XML name (blank, punctuation,
 * backslash, ":", a byte that is not UTF-8) becomes "_"; letters (umlauts
 * too), digits, "-", "." and "_" stay; a name that would start with a
 * digit, "-" or "." gets a "_" in front; "" gives "_". So "Tiefe Gleitfuge"
 * gives "Tiefe_Gleitfuge", "1. Lastfall" gives "_1._Lastfall". The result
 * is valid for this thread until the next call. */
TREEDOC_API const char* TREEDOC_MakeValidElementName(const char* text);
TREEDOC_API int TREEDOC_DeleteElement(TD_HANDLE element);        /* with its subtree and all their handles; the root cannot be deleted */
TREEDOC_API int TREEDOC_DeleteAllElements(TD_HANDLE parent, const char* name); /* 1 when the parent is valid, also if none was there */
/* Sets the source's attributes on the destination (replacing same-named
 * ones) and appends copies of its children; documents may differ. A
 * destination inside the source gets the source as it was before the call. */
TREEDOC_API int TREEDOC_CloneElementTree(TD_HANDLE source, TD_HANDLE destination);

/* Attributes by name */
TREEDOC_API int TREEDOC_GetInt(TD_HANDLE element, const char* name);
TREEDOC_API int64_t TREEDOC_GetInt64(TD_HANDLE element, const char* name);
TREEDOC_API double TREEDOC_GetDouble(TD_HANDLE element, const char* name);
TREEDOC_API const char* TREEDOC_GetString(TD_HANDLE element, const char* name);
TREEDOC_API int TREEDOC_SetInt(TD_HANDLE element, const char* name, int value);
TREEDOC_API int TREEDOC_SetInt64(TD_HANDLE element, const char* name, int64_t value);
TREEDOC_API int TREEDOC_SetDouble(TD_HANDLE element, const char* name, double value);
TREEDOC_API int TREEDOC_SetString(TD_HANDLE element, const char* name, const char* value);
TREEDOC_API int TREEDOC_HasAttr(TD_HANDLE element, const char* name);
/* The default when the attribute (or the element) is missing; the flag has no meaning here. */
TREEDOC_API int TREEDOC_GetIntWithDefault(TD_HANDLE element, const char* name, int def, int flag);
TREEDOC_API double TREEDOC_GetDoubleWithDefault(TD_HANDLE element, const char* name, double def, int flag);
/* The checked readers of a position's fields: 1 when the attribute holds
 * exactly one number (blanks around it allowed; for an int a number that
 * is exactly an integer of the int range, "7", "7.0" or "7e0", never a
 * fraction; for a double any number, "nan"
 * and "inf" too, a magnitude beyond the range giving the infinity or 0 it
 * stands for), 0 when it is missing, -1 when its text is anything else.
 * The value is set only for 1. */
TREEDOC_API int TREEDOC_GetIntChecked(TD_HANDLE element, const char* name, int* value);
TREEDOC_API int TREEDOC_GetDoubleChecked(TD_HANDLE element, const char* name, double* value);
TREEDOC_API int TREEDOC_GetIntByPath(TD_HANDLE doc, const char* path, const char* name, int def);       /* path below the root, "input\\steu" */
TREEDOC_API double TREEDOC_GetDoubleByPath(TD_HANDLE doc, const char* path, const char* name, double def);
TREEDOC_API int TREEDOC_SetIntByPath(TD_HANDLE doc, const char* path, const char* name, int value);      /* creates missing elements of the path */
TREEDOC_API int TREEDOC_DeleteAttr(TD_HANDLE element, const char* name); /* 1 when there was one to delete */

/* Binary attributes */
TREEDOC_API int TREEDOC_GetBinDataLength(TD_HANDLE element, const char* name); /* bytes; 0 when missing */
/* Copies at most bufferSize bytes; returns the count copied, or -1 when the
 * attribute is missing or its text is not base64, in which case the buffer
 * is left untouched. The flag of the setters has no meaning here. */
TREEDOC_API int TREEDOC_GetBinData(TD_HANDLE element, const char* name, void* buffer, int bufferSize);
TREEDOC_API int TREEDOC_SetBinData(TD_HANDLE element, const char* name, int length, const void* data, int flag);
TREEDOC_API int TREEDOC_StoreFileInAttr(TD_HANDLE element, const char* name, const char* path, int flag); /* 0 when the file cannot be read */

/* Attributes in insertion order */
TREEDOC_API TD_HANDLE TREEDOC_GetFirstAttrHandle(TD_HANDLE element);
TREEDOC_API TD_HANDLE TREEDOC_GetNextAttrHandle(TD_HANDLE attr);
TREEDOC_API const char* TREEDOC_GetAttrNameByHandle(TD_HANDLE attr);
TREEDOC_API int TREEDOC_GetIntByHandle(TD_HANDLE attr);
TREEDOC_API int64_t TREEDOC_GetInt64ByHandle(TD_HANDLE attr);
TREEDOC_API double TREEDOC_GetDoubleByHandle(TD_HANDLE attr);
TREEDOC_API const char* TREEDOC_GetStringByHandle(TD_HANDLE attr);
TREEDOC_API int TREEDOC_GetBinDataLengthByHandle(TD_HANDLE attr);
TREEDOC_API int TREEDOC_GetBinDataByHandle(TD_HANDLE attr, void* buffer, int bufferSize); /* as TREEDOC_GetBinData */

/* Fingerprints: 16 bytes; equal content gives equal bytes, a real
 * fingerprint is never all zero (all zero means "none"). Content is the
 * element's name, its attributes in order with their text, and its child
 * elements, so an int 3 and a string "3" weigh the same. */
TREEDOC_API int TREEDOC_GetFingerPrint(TD_HANDLE element, unsigned char out[16]); /* 0 and 16 zero bytes for a refused handle */
TREEDOC_API int TREEDOC_GetFingerPrintOfFile(const char* path, unsigned char out[16]); /* a missing file gives 0 and 16 zero bytes */

#ifdef __cplusplus
}
#endif

#endif
