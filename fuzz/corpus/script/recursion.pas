{$mode delphi}
program Recursion;

function Fib(n: Integer): Integer;
begin
  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);
end;

function Gcd(a, b: Integer): Integer;
begin
  if b = 0 then Gcd := a else Gcd := Gcd(b, a mod b);
end;

function Ackermann(m, n: Integer): Integer;
begin
  if m = 0 then Exit(n + 1);
  if n = 0 then Exit(Ackermann(m - 1, 1));
  Result := Ackermann(m - 1, Ackermann(m, n - 1));
end;

procedure Hanoi(n: Integer; a, b, c: Char; var moves: Integer);
begin
  if n = 0 then Exit;
  Hanoi(n - 1, a, c, b, moves);
  Inc(moves);
  Hanoi(n - 1, c, b, a, moves);
end;

var moves: Integer;
begin
  WriteLn(Fib(20), ' ', Gcd(1071, 462), ' ', Ackermann(2, 3));
  moves := 0;
  Hanoi(10, 'A', 'B', 'C', moves);
  WriteLn(moves);
end.
