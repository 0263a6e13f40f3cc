import type { AppError } from "./records";

const UNKNOWN: AppError = { code: "unknown", message: "Something went wrong." };

/** The core's errors as they are; the shell's plain texts and script errors as one vague sentence. */
export function toAppError(failure: unknown): AppError {
  const isAppError =
    typeof failure === "object" && failure !== null && "code" in failure && "message" in failure;
  return isAppError ? (failure as AppError) : UNKNOWN;
}

/** The sentence to show for whatever a failed call threw. */
export function messageOf(failure: unknown): string {
  return toAppError(failure).message;
}

/** For background calls, whose failure the user is not told about: `.catch(ignore)`. */
export function ignore(): undefined {}
